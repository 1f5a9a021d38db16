// Reads the running panel's window from outside, as a screen reader does, for the tests that
// drive it with real X input: the rows of its lists, where a row's checkbox is on the screen,
// its status line, which control has the focus, and whether any other window of it is open.
//
//     panel_probe rows 1          one line per row: group id, checkbox (0 none, 1 off, 2 on), cells
//     panel_probe captions        the text of every caption, one a line
//     panel_probe checkbox 1 4    the screen point of row 4's checkbox
//     panel_probe row 0 2         the screen point of row 2's first cell
//     panel_probe status          the status line
//     panel_probe focus           the focused control's class, text and list index (-1: no list)
//     panel_probe windows         the number of visible top-level windows of the panel's process

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// Memory in the panel's process, for the list view messages whose structures must live there.
class RemoteBuffer {
public:
    RemoteBuffer(HANDLE process, size_t size) : process(process) {
        address = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        if (address) VirtualFreeEx(process, address, 0, MEM_RELEASE);
    }
    template <typename T>
    T* At(size_t offset) const {
        return reinterpret_cast<T*>(static_cast<char*>(address) + offset);
    }
    void Write(size_t offset, const void* data, size_t size) const {
        WriteProcessMemory(process, static_cast<char*>(address) + offset, data, size, nullptr);
    }
    void Read(size_t offset, void* data, size_t size) const {
        ReadProcessMemory(process, static_cast<char*>(address) + offset, data, size, nullptr);
    }

private:
    HANDLE process;
    void* address = nullptr;
};

constexpr size_t textOffset = 4096;
constexpr int textUnits = 4096;

std::vector<HWND> ListsOf(HWND panel) {
    std::vector<HWND> lists;
    for (HWND child = FindWindowExW(panel, nullptr, WC_LISTVIEWW, nullptr); child;
         child = FindWindowExW(panel, child, WC_LISTVIEWW, nullptr))
        lists.push_back(child);
    return lists;
}

std::string CellText(HWND list, const RemoteBuffer& buffer, int row, int column) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.At<wchar_t>(textOffset);
    item.cchTextMax = textUnits;
    buffer.Write(0, &item, sizeof item);
    const int length = static_cast<int>(SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                                     reinterpret_cast<LPARAM>(buffer.At<LVITEMW>(0))));
    std::wstring text(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) buffer.Read(textOffset, text.data(), text.size() * sizeof(wchar_t));
    return Utf8(text);
}

int GroupOf(HWND list, const RemoteBuffer& buffer, int row) {
    LVITEMW item{};
    item.mask = LVIF_GROUPID;
    item.iItem = row;
    buffer.Write(0, &item, sizeof item);
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(buffer.At<LVITEMW>(0)));
    buffer.Read(0, &item, sizeof item);
    return item.iGroupId;
}

POINT ScreenPointOf(HWND list, const RemoteBuffer& buffer, int row, int part) {
    RECT rect{};
    rect.left = part;
    buffer.Write(0, &rect, sizeof rect);
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.At<RECT>(0)));
    buffer.Read(0, &rect, sizeof rect);
    POINT point{rect.left, (rect.top + rect.bottom) / 2};
    if (part == LVIR_LABEL) point.x = (rect.left + rect.right) / 2;
    else point.x = rect.left + 8;  // the state picture, 16 pixels wide, left of the item
    ClientToScreen(list, &point);
    return point;
}

BOOL CALLBACK CountWindow(HWND window, LPARAM context) {
    auto* counting = reinterpret_cast<std::pair<DWORD, int>*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == counting->first && IsWindowVisible(window)) ++counting->second;
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    const std::wstring command = argv[1];
    const HWND panel = FindWindowW(L"TolvaneSizableForm", L"Tolvane Panel");
    if (!panel) {
        std::fputs("no panel window\n", stderr);
        return 1;
    }
    DWORD processId = 0;
    const DWORD threadId = GetWindowThreadProcessId(panel, &processId);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    RemoteBuffer buffer(process, textOffset + textUnits * sizeof(wchar_t));
    const std::vector<HWND> lists = ListsOf(panel);
    const auto list = [&](int index) { return index >= 0 && index < static_cast<int>(lists.size()) ? lists[static_cast<size_t>(index)] : nullptr; };

    if (command == L"rows" && argc >= 3) {
        const HWND view = list(_wtoi(argv[2]));
        if (!view) return 1;
        const int rows = static_cast<int>(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0));
        const HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
        const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < rows; ++row) {
            const UINT state = static_cast<UINT>(SendMessageW(view, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
            std::string line = std::to_string(GroupOf(view, buffer, row)) + "\t" + std::to_string(state >> 12);
            for (int column = 0; column < columns; ++column) line += "\t" + CellText(view, buffer, row, column);
            std::printf("%s\n", line.c_str());
        }
        return 0;
    }
    if (command == L"captions") {
        for (HWND child = FindWindowExW(panel, nullptr, L"STATIC", nullptr); child;
             child = FindWindowExW(panel, child, L"STATIC", nullptr)) {
            wchar_t text[4096] = L"";
            SendMessageW(child, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text));
            std::printf("%s\n", Utf8(text).c_str());
        }
        return 0;
    }
    if ((command == L"checkbox" || command == L"row") && argc >= 4) {
        const HWND view = list(_wtoi(argv[2]));
        if (!view) return 1;
        const POINT point = ScreenPointOf(view, buffer, _wtoi(argv[3]), command == L"row" ? LVIR_LABEL : LVIR_BOUNDS);
        std::printf("%ld %ld\n", point.x, point.y);
        return 0;
    }
    if (command == L"status") {
        const HWND status = FindWindowExW(panel, nullptr, STATUSCLASSNAMEW, nullptr);
        wchar_t text[4096] = L"";
        SendMessageW(status, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text));
        std::printf("%s\n", Utf8(text).c_str());
        return 0;
    }
    if (command == L"focus") {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(threadId, &info) || !info.hwndFocus) {
            std::printf("none\n");
            return 0;
        }
        wchar_t className[256] = L"", text[1024] = L"";
        GetClassNameW(info.hwndFocus, className, 256);
        SendMessageW(info.hwndFocus, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
        int list = -1;
        for (size_t i = 0; i < lists.size(); ++i)
            if (lists[i] == info.hwndFocus) list = static_cast<int>(i);
        std::printf("%s\t%s\t%d\n", Utf8(className).c_str(), Utf8(text).c_str(), list);
        return 0;
    }
    if (command == L"windows") {
        std::pair<DWORD, int> counting{processId, 0};
        EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&counting));
        std::printf("%d\n", counting.second);
        return 0;
    }
    return 2;
}
