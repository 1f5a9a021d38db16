#pragma once
// The panel's window: the runtimes of both views, the API layers of both with their chains,
// the doctor's findings and the environment, read as the user, refreshed when the registry
// changes and on F5. Every change it makes is a tolvanectl command whose line the status line
// shows; the panel itself writes nothing but its window size.

#include <windows.h>

#include <optional>
#include <vector>

#include "panel/change_watch_win.hpp"
#include "panel/panel_commands.hpp"
#include "panel/panel_tables.hpp"
#include "platform/gui/button_win.hpp"
#include "platform/gui/image_list_win.hpp"
#include "platform/gui/list_view_win.hpp"
#include "platform/gui/sizable_form_win.hpp"
#include "platform/gui/status_line_win.hpp"

class TPanelForm : public TSizableForm {
public:
    // The window's title, by which people and tests find it.
    static constexpr const char* Title = "Tolvane Panel";
    static constexpr int RefreshCommand = 40001;

    TPanelForm();
    // Creates the window at the remembered size and starts filling it.
    void Open();

    // What the message loop waits for besides messages: the registry's changes, and the
    // command being run.
    std::vector<HANDLE> WaitHandles() const;
    void Signalled(HANDLE handle);

    // Reads the machine anew and fills the lists; the status line then says `doneText`, if any.
    void Refresh(const std::string& doneText = "");

    TCaption RuntimesCaption{"&Runtimes"};
    TListView Runtimes;
    TButton UseX64{"Use for &64-bit"}, UseX86{"Use for &32-bit"}, UseBoth{"Use for &both views"};
    TCaption LayersCaption{"API &layers (the checkbox turns a layer on or off)"};
    TListView Layers;
    // The chain each view's applications get, standard and elevated.
    TCaption ChainsX64{"", true}, ChainsX86{"", true};
    TCaption FindingsCaption{"F&indings"};
    TListView Findings;
    TButton Fix{"&Fix"}, Undo{"&Undo last change"}, CopyReport{"&Copy report"}, SaveReport{"&Save report..."},
        RefreshButton{"R&efresh (F5)"};
    TStatusLine Status;
    TImageList Pictures;

protected:
    void Layout(int width, int height) override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    static constexpr UINT ReadingDone = WM_APP + 1;
    struct Reading {
        PanelState state;
        std::string error;
        std::string doneText;
    };
    void ShowReading(const Reading& reading);
    void UseRuntime(ArchTarget arch);
    void SwitchLayer(int row, bool enable);
    void FixSelected();
    void CopyReportText();
    void SaveReportJson();
    void UpdateButtons();
    // Starts `command` unless one is running; the status line says what runs and how it ended.
    void Run(const PanelCommand& command);
    void Log(const std::string& text);

    ChangeWatch watch;
    RuntimeTable runtimeTable;
    LayerTable layerTable;
    FindingTable findingTable;
    UniqueHandle running;
    std::string runningLine;
    bool reading = false, refreshAgain = false, filled = false;
    std::string againText;
};
