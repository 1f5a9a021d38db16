# Made from tolvanectl's command table; edit the table, not this file.
# Tab completion for tolvanectl.exe in PowerShell: load it from your profile (notepad $PROFILE) with
#     . C:\Tools\Tolvane\tolvanectl-completion.ps1

$TolvanectlCommands = [ordered]@{
    'list' = @{
        Summary = 'every registered runtime, with its index, state and data'
        Options = [ordered]@{'--arch' = 'x64 (64-bit applications), x86, or both (the default)'; '--json' = 'one JSON document (schema 1) instead of the table'; '--wide' = 'everything in full, not fitted to the console'; '--help' = 'this command''s help'}
        Valued = @{'--arch' = 'x64|x86|both'}
        Repeatable = @()
        Leading = [ordered]@{}
        First = ''
        Dashes = $false
    }
    'set' = @{
        Summary = 'make a runtime the active one'
        Options = [ordered]@{'--arch' = 'x64 (64-bit applications, the default), x86 or both'; '--force' = 'set it even when its manifest or library is missing'; '--help' = 'this command''s help'}
        Valued = @{'--arch' = 'x64|x86|both'}
        Repeatable = @()
        Leading = [ordered]@{}
        First = '@runtime'
        Dashes = $false
    }
    'status' = @{
        Summary = 'the active runtime of each view, and whether it is usable'
        Options = [ordered]@{'--arch' = 'x64 (64-bit applications), x86, or both (the default)'; '--json' = 'one JSON document (schema 1) instead of the table'; '--wide' = 'everything in full, not fitted to the console'; '--help' = 'this command''s help'}
        Valued = @{'--arch' = 'x64|x86|both'}
        Repeatable = @()
        Leading = [ordered]@{}
        First = ''
        Dashes = $false
    }
    'doctor' = @{
        Summary = 'why OpenXR applications would or would not get the active runtime'
        Options = [ordered]@{'--arch' = 'x64 (64-bit applications), x86, or both (the default)'; '--json' = 'one JSON document (schema 1) instead of the text'; '--wide' = 'everything in full, not fitted to the console'; '--help' = 'this command''s help'}
        Valued = @{'--arch' = 'x64|x86|both'}
        Repeatable = @()
        Leading = [ordered]@{}
        First = ''
        Dashes = $false
    }
    'guard' = @{
        Summary = 'keep a runtime active when other programs take it back'
        Options = [ordered]@{'--arch' = 'x64 (64-bit applications, the default), x86 or both'; '--once' = 'check and restore once, then end (for logon scripts)'; '--force' = 'keep it even when the OpenXR loader would not load it'; '--help' = 'this command''s help'}
        Valued = @{'--arch' = 'x64|x86|both'}
        Repeatable = @()
        Leading = [ordered]@{}
        First = '@runtime'
        Dashes = $false
    }
    'layers' = @{
        Summary = 'the OpenXR API layers and the chain applications get; on, off'
        Options = [ordered]@{'--arch' = 'x64 (64-bit applications, the default), x86 or both'; '--json' = 'list: one JSON document (schema 1) instead of the table'; '--user' = 'enable, disable: in HKCU, one key for both views'; '--force' = 'enable, disable: replace a value that is no DWORD'; '--wide' = 'everything in full, not fitted to the console'; '--help' = 'this command''s help'}
        Valued = @{'--arch' = 'x64|x86|both'}
        Repeatable = @()
        Leading = [ordered]@{'list' = ''; 'enable' = '@layer'; 'disable' = '@layer'}
        First = ''
        Dashes = $false
    }
    'run' = @{
        Summary = 'start one program with a runtime and layers of its own'
        Options = [ordered]@{'--layer' = 'an explicit API layer to enable by its name; may be repeated'; '--arch' = 'the registry view to take <runtime> from, not the program''s'; '--force' = 'start it even when the runtime is not usable'; '--help' = 'this command''s help'}
        Valued = @{'--layer' = '@layer'; '--arch' = 'x64|x86'}
        Repeatable = @('--layer')
        Leading = [ordered]@{}
        First = '@runtime'
        Dashes = $true
    }
    'games' = @{
        Summary = 'the Steam games whose launch options choose for OpenXR'
        Options = [ordered]@{'--json' = 'one JSON document (schema 1) instead of the text'; '--wide' = 'everything in full, not fitted to the console'; '--help' = 'this command''s help'}
        Valued = @{}
        Repeatable = @()
        Leading = [ordered]@{}
        First = ''
        Dashes = $false
    }
    'fix' = @{
        Summary = 'carry out the doctor''s repairs, recorded for undo'
        Options = [ordered]@{'--arch' = 'x64 (64-bit applications), x86, or both (the default)'; '--dry-run' = 'show the plan and write nothing'; '--help' = 'this command''s help'}
        Valued = @{'--arch' = 'x64|x86|both'}
        Repeatable = @()
        Leading = [ordered]@{}
        First = ''
        Dashes = $false
    }
    'unset' = @{
        Summary = 'leave no runtime active'
        Options = [ordered]@{'--arch' = 'x64 (64-bit applications, the default), x86 or both'; '--help' = 'this command''s help'}
        Valued = @{'--arch' = 'x64|x86|both'}
        Repeatable = @()
        Leading = [ordered]@{}
        First = ''
        Dashes = $false
    }
    'register' = @{
        Summary = 'list a runtime built by hand under AvailableRuntimes'
        Options = [ordered]@{'--arch' = 'x64 (64-bit applications, the default), x86 or both'; '--force' = 'register it even when the manifest does not read'; '--help' = 'this command''s help'}
        Valued = @{'--arch' = 'x64|x86|both'}
        Repeatable = @()
        Leading = [ordered]@{}
        First = ''
        Dashes = $false
    }
    'forget' = @{
        Summary = 'remove a runtime''s AvailableRuntimes value'
        Options = [ordered]@{'--arch' = 'x64 (64-bit applications, the default), x86 or both'; '--help' = 'this command''s help'}
        Valued = @{'--arch' = 'x64|x86|both'}
        Repeatable = @()
        Leading = [ordered]@{}
        First = '@runtime'
        Dashes = $false
    }
    'history' = @{
        Summary = 'the changes tolvanectl made, newest first; undo takes one back'
        Options = [ordered]@{'--json' = 'one JSON document (schema 1) instead of the text'; '--help' = 'this command''s help'}
        Valued = @{}
        Repeatable = @()
        Leading = [ordered]@{}
        First = ''
        Dashes = $false
    }
    'undo' = @{
        Summary = ''
        Options = [ordered]@{'--force' = 'restore every place even when something changed it since'; '--help' = 'this command''s help'}
        Valued = @{}
        Repeatable = @()
        Leading = [ordered]@{}
        First = ''
        Dashes = $false
    }
}

# The "name" members of "tolvanectl <command> --json", once each.
function Get-TolvanectlNames([string] $Program, [string] $Command) {
    $names = @()
    try {
        $document = & $Program $Command --json 2>$null | Out-String | ConvertFrom-Json
        foreach ($view in $document.views) {
            foreach ($entry in @($view.runtimes) + @($view.layers)) {
                if ($entry -and $entry.name) { $names += [string] $entry.name }
            }
        }
    } catch { }
    $names | Sort-Object -Unique
}

Register-ArgumentCompleter -Native -CommandName tolvanectl, tolvanectl.exe -ScriptBlock {
    param($wordToComplete, $commandAst, $cursorPosition)
    $program = $commandAst.CommandElements[0].Extent.Text
    $before = @($commandAst.CommandElements | Select-Object -Skip 1 |
        Where-Object { $_.Extent.EndOffset -lt $cursorPosition -or
                       ($_.Extent.EndOffset -eq $cursorPosition -and $wordToComplete -eq '') } |
        ForEach-Object { $_.Extent.Text })
    $offers = @()
    $offer = {
        param([string] $What)
        switch -regex ($What) {
            '^@runtime$' { Get-TolvanectlNames $program 'list' }
            '^@layer$' { Get-TolvanectlNames $program 'layers' }
            '^$' { }
            default { $What -split '\|' }
        }
    }
    if ($before.Count -eq 0) {
        if ($wordToComplete -like '-*') { $offers = @('--help', '--version') }
        else { $offers = @($TolvanectlCommands.Keys) + 'help' }
    } elseif ($before[0] -eq 'help') {
        if ($before.Count -eq 1) { $offers = @($TolvanectlCommands.Keys) }
    } elseif ($TolvanectlCommands.Contains($before[0])) {
        $row = $TolvanectlCommands[$before[0]]
        $taking = $null
        $operands = @()
        $given = @()
        for ($i = 1; $i -lt $before.Count; $i++) {
            $word = $before[$i]
            if ($taking) { $taking = $null }
            elseif ($word -eq '--' -and $row.Dashes) { return }
            elseif ($word -like '-?*') { $given += $word; if ($row.Valued.Contains($word)) { $taking = $word } }
            else { $operands += $word }
        }
        if ($taking) { $offers = @(& $offer $row.Valued[$taking]) }
        elseif ($wordToComplete -like '-*') {
            if ($row.Dashes -and $operands.Count -ge 1) { $offers += '--' }
            $offers += @($row.Options.Keys | Where-Object { $given -notcontains $_ -or $row.Repeatable -contains $_ })
        } elseif ($operands.Count -eq 0) {
            $offers = @($row.Leading.Keys) + @(& $offer $row.First)
        } elseif ($operands.Count -eq 1 -and $row.Leading.Contains($operands[0])) {
            $offers = @(& $offer $row.Leading[$operands[0]])
        }
    }
    $typed = $wordToComplete.Trim("'", '"')
    foreach ($candidate in $offers) {
        if ($candidate -and $candidate.StartsWith($typed, [StringComparison]::OrdinalIgnoreCase)) {
            $text = if ($candidate -match '[\s''"`$;,(){}@&|<>#]') { "'" + ($candidate -replace "'", "''") + "'" } else { $candidate }
            [System.Management.Automation.CompletionResult]::new($text, $candidate, 'ParameterValue', $candidate)
        }
    }
}
