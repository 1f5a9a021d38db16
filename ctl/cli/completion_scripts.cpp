/*
 * Turns the command table into completion scripts for bash, zsh, fish and PowerShell. ShellRows
 * first reduces each CommandSpec to a ShellRow: option names with their help, what each valued
 * option takes, which options repeat, the first operand's literal words and what follows each, and
 * whether "--" and a program may come. Each generator then joins fixed script text with per-row
 * data written in that shell's syntax. The scripts walk the words before the cursor in the same
 * way, and ask the program's "list --json" or "layers --json" for names when completion runs.
 */
#include "ctl/cli/completion_scripts.hpp"

#include "ctl/cli/command_grammar.hpp"
#include "ctl/cli/program.hpp"

namespace {

// What a shell offers at a place of the command line, in the scripts' own notation: "@runtime"
// or "@layer" for the names of that kind, "@program" for a command to start, choices
// separated by "|", or "" for nothing.
std::string Offer(NameKind kind) {
    // Program gives "@program"; None gives "", which every script reads as nothing to offer.
    switch (kind) {
    case NameKind::Runtime: return "@runtime";
    case NameKind::Layer: return "@layer";
    case NameKind::Program: return "@program";
    case NameKind::None: break;
    }
    return "";
}

// A name kind wins over choices. Choices are joined with '|', so {x64, x86, both} gives
// "x64|x86|both", and no choices give "".
std::string Offer(const OptionValues& values) {
    if (values.names != NameKind::None) return Offer(values.names);
    std::string text;
    for (const std::string& choice : values.choices) text += (text.empty() ? "" : "|") + choice;
    return text;
}

// One command as the scripts read it.
struct ShellRow {
    std::string name;
    std::string summary;
    std::vector<std::pair<std::string, std::string>> options;  // name and help
    // Only options with a value name appear here, paired with their Offer text, so the scripts
    // know to skip or complete the word after them.
    std::vector<std::pair<std::string, std::string>> valued;   // name and what its value is
    std::vector<std::string> repeatable;
    // Each literal first-operand word, paired with the Offer text for the operand that follows it
    // ("" when nothing follows).
    std::vector<std::pair<std::string, std::string>> words;    // word and what follows it
    std::string first;                                         // what a first operand is
    bool dashes = false;
};

// Rows come out in table order, and each generator writes them in that order.
std::vector<ShellRow> ShellRows(std::span<const CommandSpec> commands) {
    std::vector<ShellRow> rows;
    for (const CommandSpec& command : commands) {
        ShellRow row;
        row.name = command.name;
        row.summary = command.summary;
        for (const CommandOption& option : command.options) {
            row.options.emplace_back(option.rule.name, option.help);
            if (!option.rule.valueName.empty()) row.valued.emplace_back(option.rule.name, Offer(ReadOptionValues(option.rule)));
            if (option.rule.repeatable) row.repeatable.emplace_back(option.rule.name);
        }
        // --help is added after the command's own options, so every option list has at least it,
        // and it is offered last.
        row.options.emplace_back(helpOptionName, "this command's help");
        const OperandGrammar grammar = ReadOperands(command.operand);
        for (const OperandWord& word : grammar.words) row.words.emplace_back(word.word, Offer(word.then));
        row.first = Offer(grammar.first);
        row.dashes = grammar.programAfterDashes;
        rows.push_back(std::move(row));
    }
    return rows;
}

// `text` in single quotes for bash, zsh and fish: a quote inside closes, escapes and reopens.
std::string Quoted(std::string_view text, std::string_view quoteInside = "'\\''") {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += quoteInside;
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

template <class Item, class Text>
std::string Joined(const std::vector<Item>& items, Text text, std::string_view separator = " ") {
    std::string joined;
    for (const Item& item : items) {
        if (!joined.empty()) joined += separator;
        joined += text(item);
    }
    return joined;
}

std::string Name(const std::pair<std::string, std::string>& pair) { return pair.first; }
// Written as "name=what". The scripts take the name up to the first '=' and the value after it
// (bash and zsh with ${entry%%=*} and ${entry#*=}, fish with split -m1).
std::string Pair(const std::pair<std::string, std::string>& pair) { return pair.first + "=" + pair.second; }
std::string Same(const std::string& text) { return text; }

std::string Header(std::string_view comment) {
    std::string text(comment);
    // Every script begins with this line, so edits go to the table rather than to the generated
    // output.
    text += " Made from " + std::string(programName) + "'s command table; edit the table, not this file.\n";
    return text;
}

// The assignments of one command's row, for bash and zsh alike.
std::string RowAssignments(const ShellRow& row) {
    // One line of shell assignments for a case arm, for example "optionlist='--json --help'
    // leading='list= enable=@layer'". Empty lists are left out, so the variables keep the empty
    // defaults the script declares. first stays unquoted because Offer of a NameKind only gives an
    // @ word or "".
    std::string text = "optionlist=" + Quoted(Joined(row.options, Name));
    if (!row.valued.empty()) text += " valued=" + Quoted(Joined(row.valued, Pair));
    if (!row.repeatable.empty()) text += " repeatable=" + Quoted(Joined(row.repeatable, Same));
    if (!row.words.empty()) text += " leading=" + Quoted(Joined(row.words, Pair));
    if (!row.first.empty()) text += " first=" + row.first;
    if (row.dashes) text += " dashes=1";
    return text;
}

// The names of a kind as "list --json" and "layers --json" give them: the "name" members, one
// a line, as the JSON writer puts them (one member a line, quotes and backslashes escaped).
constexpr std::string_view namesFunction =
    "# _tolvanectl_names PROGRAM COMMAND: the \"name\" members of \"PROGRAM COMMAND --json\", once each.\n"
    "_tolvanectl_names() {\n"
    "  \"$1\" \"$2\" --json 2>/dev/null | sed -n 's/^ *\"name\": \"\\(.*\\)\",\\{0,1\\}$/\\1/p' |\n"
    "    sed 's/\\\\\"/\"/g; s/\\\\\\\\/\\\\/g' | LC_ALL=C sort -u\n"
    "}\n";

}  // namespace

// The generated parts are the command names offered at the first word and after "help", and one
// case arm per row that sets the variables the fixed walk below reads.
std::string BashCompletion(std::span<const CommandSpec> commands) {
    const std::vector<ShellRow> rows = ShellRows(commands);
    std::string text = "# bash completion for " + std::string(programName) + "\n" + Header("#");
    text += "\n" + std::string(namesFunction);
    text += R"sh(
# _tolvanectl_reply CUR CANDIDATE...: the candidates that begin with CUR, quoted for the line.
_tolvanectl_reply() {
  local cur=$1 candidate
  shift
  for candidate in "$@"; do
    [[ -n $candidate && $candidate == "$cur"* ]] && COMPREPLY+=("$(printf '%q' "$candidate")")
  done
}

# _tolvanectl_offer CUR WHAT: what the place takes ("@runtime", "@layer", "a|b", "").
_tolvanectl_offer() {
  local -a candidates=()
  case $2 in
    @runtime) mapfile -t candidates < <(_tolvanectl_names "$program" list) ;;
    @layer) mapfile -t candidates < <(_tolvanectl_names "$program" layers) ;;
    ?*) IFS='|' read -ra candidates <<<"$2" ;;
  esac
  _tolvanectl_reply "$1" "${candidates[@]}"
}

# _tolvanectl_value_of OPTION VALUED: what OPTION's value takes, when it takes one.
_tolvanectl_value_of() {
  local entry
  for entry in $2; do
    [ "${entry%%=*}" = "$1" ] && { printf '%s\n' "${entry#*=}"; return 0; }
  done
  return 1
}

_tolvanectl() {
  local cur=${COMP_WORDS[COMP_CWORD]//\\ / } program=${COMP_WORDS[0]/#\~/$HOME}
  local optionlist= valued= repeatable= leading= first= dashes=0
  COMPREPLY=()
  if [ "$COMP_CWORD" -le 1 ]; then
    case $cur in
      -*) _tolvanectl_reply "$cur" --help --version ;;
      *) _tolvanectl_reply "$cur" )sh";
    // This ends the _tolvanectl_reply call that the raw text leaves open: at the first word, every
    // command name and "help" are offered.
    text += Joined(rows, [](const ShellRow& row) { return row.name; }) + " help ;;\n    esac\n    return 0\n  fi\n";
    text += "  case ${COMP_WORDS[1]} in\n";
    text += "    help) [ \"$COMP_CWORD\" -eq 2 ] && _tolvanectl_reply \"$cur\" " +
            Joined(rows, [](const ShellRow& row) { return row.name; }) + "; return 0 ;;\n";
    // A first word that matches no row falls to "*) return 0" and gets no candidates.
    for (const ShellRow& row : rows) text += "    " + row.name + ") " + RowAssignments(row) + " ;;\n";
    text += "    *) return 0 ;;\n  esac\n";
    // The walk skips the word after a valued option and counts operands, remembering the first
    // one. At "--" it hands the rest to bash's _command_offset if that exists, and otherwise
    // offers commands or files. For "[list | enable <layer> | disable <layer>]", leading is "list=
    // enable=@layer disable=@layer". After "enable", value_of gives "@layer", so names come from
    // "layers --json". After "list" it gives "", so nothing is offered. Options already given are
    // dropped unless repeatable.
    text += R"sh(
  # The words before the cursor: options, their values, operands, and "--".
  local i=2 word taking= operand= count=0 given=' '
  while [ "$i" -lt "$COMP_CWORD" ]; do
    word=${COMP_WORDS[i]}
    if [ -n "$taking" ]; then
      taking=
    elif [ "$word" = -- ] && [ "$dashes" = 1 ]; then
      if [ "$count" -ge 1 ]; then
        if declare -F _command_offset >/dev/null; then
          _command_offset $((i + 1))
        elif [ $((i + 1)) -eq "$COMP_CWORD" ]; then
          mapfile -t COMPREPLY < <(compgen -c -- "$cur")
        else
          mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        fi
      fi
      return 0
    elif [[ $word == -?* ]]; then
      given+="$word "
      _tolvanectl_value_of "$word" "$valued" >/dev/null && taking=$word
    else
      [ "$count" -eq 0 ] && operand=$word
      count=$((count + 1))
    fi
    i=$((i + 1))
  done

  if [ -n "$taking" ]; then
    _tolvanectl_offer "$cur" "$(_tolvanectl_value_of "$taking" "$valued")"
  elif [[ $cur == -* ]]; then
    local option
    local -a left=()
    [ "$dashes" = 1 ] && [ "$count" -ge 1 ] && left+=(--)
    for option in $optionlist; do
      [[ $given == *" $option "* && " $repeatable " != *" $option "* ]] || left+=("$option")
    done
    _tolvanectl_reply "$cur" "${left[@]}"
  elif [ "$count" -eq 0 ]; then
    local entry
    for entry in $leading; do _tolvanectl_reply "$cur" "${entry%%=*}"; done
    _tolvanectl_offer "$cur" "$first"
  elif [ "$count" -eq 1 ]; then
    _tolvanectl_offer "$cur" "$(_tolvanectl_value_of "$operand" "$leading")"
  fi
  return 0
}

complete -F _tolvanectl tolvanectl
)sh";
    return text;
}

// Zsh adds descriptions: the names and summaries arrays are parallel and are given to compadd -d.
// At "--" the walk cuts words down to the program's own command line, shifts CURRENT, and lets
// _normal complete it. An unknown command returns 1.
std::string ZshCompletion(std::span<const CommandSpec> commands) {
    const std::vector<ShellRow> rows = ShellRows(commands);
    std::string text = "#compdef " + std::string(programName) + "\n" + Header("#");
    text += "\n" + std::string(namesFunction);
    text += R"sh(
# _tolvanectl_offer WHAT: what the place takes ("@runtime", "@layer", "a|b", "").
_tolvanectl_offer() {
  local -a candidates
  case $1 in
    @runtime) candidates=("${(@f)$(_tolvanectl_names ${~words[1]} list)}") ;;
    @layer) candidates=("${(@f)$(_tolvanectl_names ${~words[1]} layers)}") ;;
    ?*) candidates=("${(@s:|:)1}") ;;
  esac
  candidates=("${(@)candidates:#}")
  (( $#candidates )) && compadd -- "${candidates[@]}"
}

# _tolvanectl_value_of OPTION VALUED: what OPTION's value takes, when it takes one.
_tolvanectl_value_of() {
  local entry
  for entry in ${=2}; do
    [[ ${entry%%=*} == $1 ]] && { print -r -- "${entry#*=}"; return 0 }
  done
  return 1
}

_tolvanectl() {
  local -a names=()sh";
    // Each entry reads "name  -- summary", which compadd -l shows one per line beside the names.
    text += Joined(rows, [](const ShellRow& row) { return Quoted(row.name); }) + ")\n  local -a summaries=(";
    text += Joined(rows, [](const ShellRow& row) { return Quoted(row.name + "  -- " + row.summary); }) + ")\n";
    text += R"sh(  local optionlist= valued= repeatable= leading= first= dashes=0
  if (( CURRENT == 2 )); then
    if [[ $PREFIX == -* ]]; then
      compadd -- --help --version
    else
      compadd -l -d summaries -- "${names[@]}"
      compadd -- help
    fi
    return 0
  fi
  case $words[2] in
    help) (( CURRENT == 3 )) && compadd -l -d summaries -- "${names[@]}"; return 0 ;;
)sh";
    for (const ShellRow& row : rows) text += "    " + row.name + ") " + RowAssignments(row) + " ;;\n";
    text += "    *) return 1 ;;\n  esac\n";
    text += R"sh(
  # The words before the cursor: options, their values, operands, and "--".
  local i word taking= operand= count=0 given=' '
  for (( i = 3; i < CURRENT; i++ )); do
    word=$words[i]
    if [[ -n $taking ]]; then
      taking=
    elif [[ $word == -- && $dashes == 1 ]]; then
      (( count >= 1 )) || return 1
      words=("${(@)words[i+1,-1]}")
      (( CURRENT -= i ))
      _normal
      return
    elif [[ $word == -?* ]]; then
      given+="$word "
      _tolvanectl_value_of $word "$valued" >/dev/null && taking=$word
    else
      (( count == 0 )) && operand=$word
      (( count++ ))
    fi
  done

  if [[ -n $taking ]]; then
    _tolvanectl_offer "$(_tolvanectl_value_of $taking "$valued")"
  elif [[ $PREFIX == -* ]]; then
    local option
    local -a left=()
    [[ $dashes == 1 ]] && (( count >= 1 )) && left+=(--)
    for option in ${=optionlist}; do
      [[ $given == *" $option "* && " $repeatable " != *" $option "* ]] || left+=($option)
    done
    compadd -- "${left[@]}"
  elif (( count == 0 )); then
    local entry
    for entry in ${=leading}; do compadd -- ${entry%%=*}; done
    _tolvanectl_offer "$first"
  elif (( count == 1 )); then
    _tolvanectl_offer "$(_tolvanectl_value_of $operand "$leading")"
  fi
  return 0
}

_tolvanectl "$@"
)sh";
    return text;
}

// Fish gets its row data as set commands inside a switch on the command word, not as shared
// assignment lines. Its quoting escapes an inner quote with a backslash.
std::string FishCompletion(std::span<const CommandSpec> commands) {
    const std::vector<ShellRow> rows = ShellRows(commands);
    const auto quoted = [](std::string_view text) { return Quoted(text, "\\'"); };
    std::string text = "# fish completion for " + std::string(programName) + "\n" + Header("#");
    text += R"sh(
# __tolvanectl_names PROGRAM COMMAND: the "name" members of "PROGRAM COMMAND --json", once each.
function __tolvanectl_names
    $argv[1] $argv[2] --json 2>/dev/null | string match -r -g '^ *"name": "(.*)",?$' |
        string replace -a '\\"' '"' | string replace -a '\\\\' '\\' | sort -u
end

# __tolvanectl_offer PROGRAM WHAT: what the place takes ("@runtime", "@layer", "a|b", "").
function __tolvanectl_offer
    switch $argv[2]
        case @runtime
            __tolvanectl_names $argv[1] list
        case @layer
            __tolvanectl_names $argv[1] layers
        case '?*'
            string split '|' -- $argv[2]
    end
end

# __tolvanectl_value_of OPTION VALUED...: what OPTION's value takes, when it takes one.
function __tolvanectl_value_of
    for entry in $argv[2..-1]
        if test (string split -m1 = -- $entry)[1] = $argv[1]
            string split -m1 = -- $entry | tail -n +2
            return 0
        end
    end
    return 1
end

# The candidates for the word under the cursor, each with its description after a tab.
function __tolvanectl_complete
    set -l line (commandline -opc)
    set -l cur (commandline -ct)
    set -l program $line[1]
    if test (count $line) -le 1
        if string match -q -- '-*' $cur
            printf '%s\n' --help --version
        else
)sh";
    // Each command is printed as "name<tab>summary", so fish shows the summary as the candidate's
    // description.
    for (const ShellRow& row : rows) text += "            printf '%s\\t%s\\n' " + quoted(row.name) + " " + quoted(row.summary) + "\n";
    text += "            echo help\n        end\n        return\n    end\n";
    text += "    set -l options\n    set -l valued\n    set -l repeatable\n    set -l leading\n    set -l first\n"
            "    set -l dashes 0\n    set -l helps\n";
    text += "    switch $line[2]\n        case help\n            if test (count $line) -eq 2\n";
    text += "                printf '%s\\n' " + Joined(rows, [&](const ShellRow& row) { return quoted(row.name); }) + "\n";
    text += "            end\n            return\n";
    for (const ShellRow& row : rows) {
        text += "        case " + quoted(row.name) + "\n";
        // options and helps come from the same row.options in the same order, so index j in the
        // script pairs an option with its help text.
        text += "            set options " + Joined(row.options, [&](const auto& option) { return quoted(option.first); }) + "\n";
        text += "            set helps " + Joined(row.options, [&](const auto& option) { return quoted(option.second); }) + "\n";
        if (!row.valued.empty()) text += "            set valued " + Joined(row.valued, [&](const auto& pair) { return quoted(Pair(pair)); }) + "\n";
        if (!row.repeatable.empty()) text += "            set repeatable " + Joined(row.repeatable, quoted) + "\n";
        if (!row.words.empty()) text += "            set leading " + Joined(row.words, [&](const auto& pair) { return quoted(Pair(pair)); }) + "\n";
        if (!row.first.empty()) text += "            set first " + row.first + "\n";
        if (row.dashes) text += "            set dashes 1\n";
    }
    text += "        case '*'\n            return\n    end\n";
    // After "--", and only once an operand is given, the rest of the line plus the current token
    // is escaped and completed again with complete -C, as a command line of its own.
    text += R"sh(
    # The words before the cursor: options, their values, operands, and "--".
    set -l taking
    set -l operands
    set -l given
    for i in (seq 3 (count $line))
        set -l word $line[$i]
        if test -n "$taking"
            set taking
        else if test "x$word" = x-- -a $dashes = 1
            test (count $operands) -ge 1; or return
            complete -C (string join ' ' -- (string escape -- $line[(math $i + 1)..-1]) "$cur")
            return
        else if string match -q -- '-?*' $word
            set -a given $word
            __tolvanectl_value_of $word $valued >/dev/null; and set taking $word
        else
            set -a operands $word
        end
    end

    if test -n "$taking"
        __tolvanectl_offer $program (__tolvanectl_value_of $taking $valued)
    else if string match -q -- '-*' $cur
        test $dashes = 1 -a (count $operands) -ge 1; and printf '%s\n' --
        for j in (seq (count $options))
            if not contains -- $options[$j] $given; or contains -- $options[$j] $repeatable
                printf '%s\t%s\n' $options[$j] $helps[$j]
            end
        end
    else if test (count $operands) -eq 0
        for entry in $leading
            string split -m1 = -- $entry | head -n 1
        end
        __tolvanectl_offer $program "$first"
    else if test (count $operands) -eq 1
        __tolvanectl_offer $program (__tolvanectl_value_of $operands[1] $leading)
    end
end

complete -c tolvanectl -f -a '(__tolvanectl_complete)'
)sh";
    return text;
}

// The row data becomes one ordered hashtable keyed by command name, and a native argument
// completer walks the elements before the cursor. Unlike the other shells, "--" ends completion
// with no candidates. Names are read by parsing the JSON and taking the name of each entry under
// views' runtimes and layers.
std::string PowerShellCompletion(std::span<const CommandSpec> commands) {
    const std::vector<ShellRow> rows = ShellRows(commands);
    const auto quoted = [](std::string_view text) { return Quoted(text, "''"); };
    // list gives @('a', 'b'); map gives @{'k' = 'v'; ...}. Each text is quoted by doubling inner
    // single quotes.
    const auto list = [&](const auto& items, auto text) {
        return "@(" + Joined(items, [&](const auto& item) { return quoted(text(item)); }, ", ") + ")";
    };
    const auto map = [&](const std::vector<std::pair<std::string, std::string>>& pairs) {
        return "@{" + Joined(pairs, [&](const auto& pair) { return quoted(pair.first) + " = " + quoted(pair.second); }, "; ") + "}";
    };
    std::string text = Header("#");
    text += "# Tab completion for " + std::string(programName) +
            ".exe in PowerShell: load it from your profile (notepad $PROFILE) with\n"
            "#     . C:\\Tools\\Tolvane\\tolvanectl-completion.ps1\n\n";
    text += "$TolvanectlCommands = [ordered]@{\n";
    for (const ShellRow& row : rows) {
        text += "    " + quoted(row.name) + " = @{\n";
        text += "        Summary = " + quoted(row.summary) + "\n";
        text += "        Options = [ordered]@{" +
                Joined(row.options, [&](const auto& option) { return quoted(option.first) + " = " + quoted(option.second); }, "; ") +
                "}\n";
        text += "        Valued = " + map(row.valued) + "\n";
        text += "        Repeatable = " + list(row.repeatable, Same) + "\n";
        // Leading is ordered so the first-operand words are offered in table order.
        text += "        Leading = [ordered]" + map(row.words) + "\n";
        text += "        First = " + quoted(row.first) + "\n";
        // Written as the PowerShell booleans $true or $false, so $row.Dashes can be tested
        // directly.
        text += "        Dashes = $" + std::string(row.dashes ? "true" : "false") + "\n    }\n";
    }
    text += "}\n";
    text += R"sh(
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
)sh";
    return text;
}
