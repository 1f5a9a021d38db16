/*
 * The panel's main window: three lists (runtimes, layers, findings) filled from a reading of the
 * machine, buttons that turn a selection into a tolvanectl command, and a status line for each
 * step. A reading runs on a detached thread and returns as a ReadingDone message that carries a
 * heap Reading, which the message handler takes over. The reading and refreshAgain flags allow one
 * reading at a time and run the latest request after it. Registry changes and the end of the
 * running command come in through Signalled, on the handles from WaitHandles, and each starts a
 * new reading.
 */
#include "panel/panel_form_win.hpp"

#include <commdlg.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <utility>

#include "catalogue/doctor/input.hpp"
#include "panel/command_runner_win.hpp"
#include "panel/window_size_win.hpp"
#include "platform/base/errors.hpp"
#include "res/picture_ids.h"
#include "platform/os/system_function_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

// The window's first size and the smallest size it can be given.
constexpr SIZE defaultSize{900, 640};
constexpr SIZE minimumSize{520, 420};

std::vector<TListView::Row> RowsOf(const Table& table) {
    std::vector<TListView::Row> rows;
    // Copies the display parts of each row. The matching targets stay in the form's tables,
    // indexed by the same row.
    for (const TableRow& row : table.rows) rows.push_back({row.group, row.cells, row.checked, row.picture});
    return rows;
}

// The clipboard owns the memory once SetClipboardData succeeds; the memory is freed here only when
// that call fails.
bool PutOnClipboard(HWND owner, const std::string& text) {
    const std::wstring wide = Widen(text);
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    // The size counts the closing null character, so the clipboard text is terminated.
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool put = false;
    if (memory) {
        void* target = GlobalLock(memory);
        memcpy(target, wide.c_str(), bytes);
        GlobalUnlock(memory);
        put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!put) GlobalFree(memory);
    }
    CloseClipboard();
    return put;
}

// The file dialogs, loaded when the user first saves a report (see ShellExecuteElevated).
BOOL AskForFileToSave(OPENFILENAMEW& dialog) {
    using GetSaveFileNameFunction = BOOL(WINAPI*)(OPENFILENAMEW*);
    static const auto getSaveFileName = LoadSystemFunction<GetSaveFileNameFunction>(L"comdlg32.dll", "GetSaveFileNameW");
    return getSaveFileName && getSaveFileName(&dialog);
}

// Rethrows the exception to learn its type: the program's Exception gives Message(), a standard
// exception its what(), and anything else a fixed text.
std::string ErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

TPanelForm::TPanelForm()
    : Runtimes({{"View", 0, 78}, {"Name", 3, 120}, {"Active", 0, 50}, {"State", 1, 80}, {"Loader", 0, 60}, {"Reason", 4, 120},
                {"Manifest", 4, 120}},
               false),
      Layers({{"View", 0, 78}, {"Name", 3, 120}, {"Kind", 0, 60}, {"Hive", 0, 45}, {"State", 1, 80}, {"Reason", 4, 120},
              {"Manifest", 4, 120}},
             true),
      Findings({{"View", 0, 78}, {"Severity", 0, 60}, {"Message", 5, 160}, {"Advice", 4, 120}, {"Subject", 3, 100}, {"Fix", 2, 60}},
               false),
      Pictures(16, 16) {
    // Every control is added to the form before any of their handlers is set.
    for (TChildControl* control :
         std::initializer_list<TChildControl*>{&RuntimesCaption, &Runtimes, &UseX64, &UseX86, &UseBoth, &LayersCaption,
                                               &Layers, &ChainsX64, &ChainsX86, &FindingsCaption, &Findings, &Fix, &Undo, &CopyReport,
                                               &SaveReport, &RefreshButton, &Status})
        AddControl(*control);
    UseX64.OnClick = [this] { UseRuntime(ArchTarget::X64); };
    UseX86.OnClick = [this] { UseRuntime(ArchTarget::X86); };
    UseBoth.OnClick = [this] { UseRuntime(ArchTarget::Both); };
    Layers.OnCheck = [this](int row, bool checked) { SwitchLayer(row, checked); };
    Runtimes.OnSelect = [this] { UpdateButtons(); };
    Findings.OnSelect = [this] { UpdateButtons(); };
    Fix.OnClick = [this] { FixSelected(); };
    Undo.OnClick = [this] { Run(UndoCommand()); };
    CopyReport.OnClick = [this] { CopyReportText(); };
    SaveReport.OnClick = [this] { SaveReportJson(); };
    RefreshButton.OnClick = [this] { Refresh("Refreshed."); };
    // No error of a handler is a dialog: it is a line in the status line.
    OnError = [this](std::exception_ptr error) { Log("Error: " + ErrorText(error)); };
    // Closing the window ends the message loop.
    OnDestroyed = [] { PostQuitMessage(0); };
}

void TPanelForm::Open() {
    Create(Title, RememberedWindowSize(defaultSize, minimumSize), minimumSize);
    Pictures.AddResourceBitmaps(IDB_FAMILY_FIRST, IDB_FAMILY_COUNT);
    Runtimes.SetImages(&Pictures);
    Log("Reading the machine...");
    // Read while the window is being shown.
    Refresh("Ready. Changes run tolvanectl; the command line shows here.");
}

std::vector<HANDLE> TPanelForm::WaitHandles() const {
    // One registry event per watched key comes first. The running command's process handle is
    // added only while a command runs.
    std::vector<HANDLE> handles = watch.Events();
    if (running) handles.push_back(running.get());
    return handles;
}

void TPanelForm::Signalled(HANDLE handle) {
    if (running && handle == running.get()) {
        DWORD code = 0;
        GetExitCodeProcess(handle, &code);
        running.reset();
        // The line says how it ended once the lists show what it did.
        Refresh(runningLine + (code == 0 ? ": done" : ": failed with exit code " + std::to_string(code)));
        return;
    }
    // Several writes of one change come together: every signalled key is taken at once.
    const std::vector<HANDLE> events = watch.Events();
    // Waits in 50 ms steps until no watched event is signalled. Each wait returns the first
    // signalled event and, because the events are auto-reset, also clears it. The loop thus drains
    // them all before one Refresh, and stops on a timeout or a failed wait.
    while (WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), FALSE, 50) < WAIT_OBJECT_0 + events.size()) {
    }
    Refresh();
}

void TPanelForm::Refresh(const std::string& doneText) {
    if (reading) {
        // One reading at a time; the one asked for meanwhile follows it.
        refreshAgain = true;
        // An empty text never replaces one already waiting, so a plain Refresh from a registry
        // change keeps an earlier "Refreshed.".
        if (!doneText.empty()) againText = doneText;
        return;
    }
    reading = true;
    // Re-armed before the read, so a change made while reading signals again and is not missed.
    watch.Arm();
    // The machine is read off the window's thread, so that the window is up and answers while
    // manifests and libraries are read; the result comes back as a message.
    const HWND window = Handle();
    // The thread holds only the window handle and a copy of the text, never the form, and reaches
    // the form only through the posted message.
    std::thread([window, doneText] {
        auto result = std::make_unique<Reading>();
        result->doneText = doneText;
        try {
            // Both registry views are read on every refresh; a failure becomes the error text
            // rather than escaping the thread.
            result->state = BuildPanelState(ReadDoctorInput({RegistryView::Bits64, RegistryView::Bits32}));
        } catch (...) {
            result->error = ErrorText(std::current_exception());
        }
        // Ownership passes to the message only when posting succeeds; otherwise the unique_ptr
        // frees the result when the thread ends.
        if (PostMessageW(window, ReadingDone, 0, reinterpret_cast<LPARAM>(result.get()))) result.release();
    }).detach();
}

void TPanelForm::ShowReading(const Reading& result) {
    // The tables are kept in the form so the buttons can map a selected row back to its target.
    runtimeTable = MakeRuntimeTable(result.state);
    layerTable = MakeLayerTable(result.state);
    findingTable = MakeFindingTable(result.state);
    Runtimes.Fill(runtimeTable.table.groups, RowsOf(runtimeTable.table));
    Layers.Fill(layerTable.table.groups, RowsOf(layerTable.table));
    // chains[0] fills the x64 line and chains[1] the x86 line; a missing entry leaves its line
    // empty.
    ChainsX64.SetText(layerTable.chains.size() > 0 ? layerTable.chains[0] : "");
    ChainsX86.SetText(layerTable.chains.size() > 1 ? layerTable.chains[1] : "");
    Findings.Fill(findingTable.table.groups, RowsOf(findingTable.table));
    if (!filled) {
        // A selection to act on from the start, so that the runtime buttons are in the tab order.
        filled = true;
        Runtimes.Select(0);
        Findings.Select(0);
    }
    UpdateButtons();
    // A reading error takes the status line, and the done text of that reading is not shown.
    if (!result.error.empty()) Log("Error reading the machine: " + result.error);
    else if (!result.doneText.empty()) Log(result.doneText);
}

void TPanelForm::UpdateButtons() {
    const int runtime = Runtimes.Selected();
    // Selected() below zero means no row is chosen. The upper bound keeps the index within the
    // current table's targets.
    const bool some = runtime >= 0 && runtime < static_cast<int>(runtimeTable.targets.size());
    UseX64.SetEnabled(some);
    UseX86.SetEnabled(some);
    UseBoth.SetEnabled(some);
    const int finding = Findings.Selected();
    // Fix is enabled only for a finding whose target names a fix.
    Fix.SetEnabled(finding >= 0 && finding < static_cast<int>(findingTable.targets.size()) &&
                   !findingTable.targets[static_cast<size_t>(finding)].fix.empty());
}

void TPanelForm::Log(const std::string& text) { Status.SetText(text); }

void TPanelForm::Run(const PanelCommand& command) {
    // One command at a time: a second request while one runs is refused, and the status line names
    // the one still running.
    if (running) {
        Log("Still running: " + runningLine);
        return;
    }
    runningLine = command.Line();
    Log("Running: " + runningLine + (command.elevated ? " (as administrator)" : ""));
    StartedCommand started = StartCommand(command);
    if (!started.process) {
        Log(runningLine + ": not started: " + started.error);
        return;
    }
    // Held until Signalled receives its handle; WaitHandles includes it only during that time.
    running = std::move(started.process);
}

void TPanelForm::UseRuntime(ArchTarget arch) {
    const int row = Runtimes.Selected();
    if (row < 0 || row >= static_cast<int>(runtimeTable.targets.size())) return;
    const RuntimeTarget& target = runtimeTable.targets[static_cast<size_t>(row)];
    bool force = false;
    if (!target.loads) {
        // The one question the panel asks: an entry the loader rejects fails every application.
        const std::string question = "The OpenXR loader would not load this runtime:\n\n" + target.reason +
                                     "\n\nEvery OpenXR application would fail to start. Make it active anyway?";
        // MB_DEFBUTTON2 makes Cancel the default button, so pressing Enter does not force the
        // change.
        if (MessageBoxW(Handle(), Widen(question).c_str(), Widen(Title).c_str(),
                        MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDOK)
            return;
        force = true;
    }
    Run(SetCommand(target.manifestPath, arch, force));
}

void TPanelForm::SwitchLayer(int row, bool enable) {
    if (row < 0 || row >= static_cast<int>(layerTable.targets.size())) return;
    const LayerTarget& target = layerTable.targets[static_cast<size_t>(row)];
    // The check box's new state chooses enable or disable. The lists change only with the reading
    // that follows the command's end.
    Run(LayerSwitchCommand(target.manifestPath, enable, target.view, target.user));
}

void TPanelForm::FixSelected() {
    const int row = Findings.Selected();
    if (row < 0 || row >= static_cast<int>(findingTable.targets.size())) return;
    const FindingTarget& target = findingTable.targets[static_cast<size_t>(row)];
    if (target.fix.empty()) return;
    Run(FixCommand(target.id, target.view));
}

void TPanelForm::CopyReportText() {
    // Runs "tolvanectl doctor" on the window's thread and blocks until the command exits.
    const std::optional<std::string> text = CaptureCommandOutput({"doctor"});
    if (!text) {
        Log("tolvanectl doctor: not started");
        return;
    }
    Log(PutOnClipboard(Handle(), *text) ? "Copied the report of tolvanectl doctor to the clipboard."
                                        : "tolvanectl doctor: the clipboard could not be opened");
}

void TPanelForm::SaveReportJson() {
    wchar_t file[MAX_PATH] = L"tolvane-report.json";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Handle();
    dialog.lpstrFilter = L"JSON (*.json)\0*.json\0All files\0*.*\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrDefExt = L"json";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    // The dialog comes first; if it is cancelled, nothing runs and nothing is logged.
    if (!AskForFileToSave(dialog)) return;
    const std::optional<std::string> json = CaptureCommandOutput({"doctor", "--json"});
    const std::string path = Narrow(file);
    if (!json) {
        Log("tolvanectl doctor --json: not started");
        return;
    }
    // The file is opened by its wide path, so names outside the ANSI code page work. Binary mode
    // writes the JSON exactly as tolvanectl printed it.
    std::ofstream out(std::filesystem::path(std::wstring(file)), std::ios::binary);
    out << *json;
    // good() after the write catches both a file that failed to open and a write that failed.
    Log(out.good() ? "Saved the report of tolvanectl doctor --json to " + path : "Could not write " + path);
}

void TPanelForm::Layout(int width, int height) {
    Status.Fit();
    const int margin = Scale(8), gap = Scale(6), captionHeight = Scale(18), buttonHeight = Scale(26);
    const int inner = width - 2 * margin;
    // Everything that is not a list: the top margin, five caption rows (three list captions and
    // two chain lines), two button rows with their gaps, the three gaps after the lists, and the
    // status line.
    const int fixed = margin + 5 * captionHeight + 2 * (buttonHeight + gap) + 3 * gap + Status.Height();
    // The lists together never get less than 150 scaled pixels, even in a shorter window.
    const int lists = std::max(height - fixed, Scale(150));
    // Lists of 500 pixels split into 180 for runtimes, 150 for layers and the remaining 170 for
    // findings.
    const int runtimesHeight = lists * 36 / 100, layersHeight = lists * 30 / 100;
    const int findingsHeight = lists - runtimesHeight - layersHeight;
    int y = margin;
    const auto placeButtons = [&](std::initializer_list<TButton*> buttons) {
        int x = margin;
        for (TButton* button : buttons) {
            // The three buttons with longer labels get 130 scaled pixels, the others 110.
            const int buttonWidth = Scale(button == &SaveReport || button == &UseBoth || button == &Undo ? 130 : 110);
            button->Place(x, y, buttonWidth, buttonHeight);
            x += buttonWidth + gap;
        }
        y += buttonHeight + gap;
    };
    const auto placeList = [&](TCaption& caption, TListView& list, int listHeight) {
        caption.Place(margin, y, inner, captionHeight);
        y += captionHeight;
        list.Place(margin, y, inner, listHeight);
        list.FitColumns();
        y += listHeight + gap;
    };
    placeList(RuntimesCaption, Runtimes, runtimesHeight);
    placeButtons({&UseX64, &UseX86, &UseBoth});
    placeList(LayersCaption, Layers, layersHeight);
    // The chain lines sit right under the layer list. The list's trailing gap is removed here and
    // added back after the chain lines.
    y -= gap;
    for (TCaption* chains : {&ChainsX64, &ChainsX86}) {
        chains->Place(margin, y, inner, captionHeight);
        y += captionHeight;
    }
    y += gap;
    placeList(FindingsCaption, Findings, findingsHeight);
    placeButtons({&Fix, &Undo, &CopyReport, &SaveReport, &RefreshButton});
}

bool TPanelForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // A WM_COMMAND with lParam 0 comes from a menu or an accelerator, not a control;
    // RefreshCommand is answered like the Refresh button.
    if (message == WM_COMMAND && lParam == 0 && LOWORD(wParam) == RefreshCommand) {
        Refresh("Refreshed.");
        result = 0;
        return true;
    }
    if (message == ReadingDone) {
        // Takes back the Reading that the thread in Refresh posted, and frees it once it has been
        // shown.
        const std::unique_ptr<Reading> done(reinterpret_cast<Reading*>(lParam));
        // reading is cleared before showing, so the follow-up Refresh below is free to start.
        reading = false;
        ShowReading(*done);
        // Both fields are reset in the same step. A refresh asked for during this reading starts
        // now with its text, and that text is not used twice.
        if (std::exchange(refreshAgain, false)) Refresh(std::exchange(againText, ""));
        result = 0;
        return true;
    }
    // The window size is saved, but false is returned so the message still gets its usual
    // handling.
    if (message == WM_DESTROY) RememberWindowSize(ClientSizeAt96());
    return false;
}
