#include <gtest/gtest.h>

#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <utility>

// The setup program while a running host holds the installed module open, as a host holds a module
// it has loaded: nothing may be replaced. Interactively the installer says so and offers Retry and
// Cancel, silently it exits with an error, and the installed version stays whole either way; the
// uninstaller behaves the same. Runs against an install made by the silent-install test, and leaves
// it current.
namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const wchar_t* const uninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ostrane Zirel";
const wchar_t* const olderVersion = L"0.0.0";

fs::path knownFolder (int csidl)
{
    wchar_t path[MAX_PATH] = {};
    return SUCCEEDED (SHGetFolderPathW (nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) ? fs::path (path)
                                                                                            : fs::path();
}

fs::path installedBundle()
{
    return knownFolder (CSIDL_PROGRAM_FILES_COMMON) / L"VST3" / L"Ostrane Zirel.vst3";
}

fs::path installedModule()
{
    return installedBundle() / L"Contents" / L"x86_64-win" / L"Ostrane Zirel.vst3";
}

std::wstring uninstallValue (const wchar_t* name)
{
    wchar_t value[1024] = {};
    DWORD size = sizeof (value);
    if (RegGetValueW (HKEY_LOCAL_MACHINE, uninstallKey, name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return {};
    return value;
}

void setUninstallValue (const wchar_t* name, const std::wstring& value)
{
    ASSERT_EQ (RegSetKeyValueW (HKEY_LOCAL_MACHINE, uninstallKey, name, REG_SZ, value.c_str(),
                                static_cast<DWORD> ((value.size() + 1) * sizeof (wchar_t))),
               ERROR_SUCCESS);
}

std::string readBytes (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return {std::istreambuf_iterator<char> (in), {}};
}

// Every installed file, with its bytes. The files are given an old time stamp, and the entry an
// older version, as an earlier install would have them: a file the installer rewrote, even with the
// same bytes, carries the build's time instead, and a rewritten entry the current version.
class InstalledFiles
{
public:
    InstalledFiles()
    {
        const fs::path folders[]{installedBundle(), fs::path (uninstallValue (L"InstallLocation")),
                                 knownFolder (CSIDL_COMMON_APPDATA) / L"VST3 Presets" / L"Ostrane" /
                                     L"Ostrane Zirel"};
        for (const auto& folder : folders)
            for (const auto& entry : fs::recursive_directory_iterator (folder))
                if (entry.is_regular_file())
                    files[entry.path()] = readBytes (entry.path());
    }

    void markAsOlder() const
    {
        for (const auto& [path, bytes] : files)
            fs::last_write_time (path, olderTime);
        setUninstallValue (L"DisplayVersion", olderVersion);
    }

    void expectUntouched() const
    {
        for (const auto& [path, bytes] : files)
        {
            ASSERT_TRUE (fs::exists (path)) << path;
            EXPECT_TRUE (readBytes (path) == bytes) << path;
            EXPECT_TRUE (fs::last_write_time (path) == olderTime) << "rewritten: " << path;
        }
        EXPECT_EQ (uninstallValue (L"DisplayVersion"), olderVersion);
    }

    void expectReplaced() const
    {
        for (const auto& [path, bytes] : files)
        {
            ASSERT_TRUE (fs::exists (path)) << path;
            EXPECT_TRUE (readBytes (path) == bytes) << path;
            EXPECT_FALSE (fs::last_write_time (path) == olderTime) << "not replaced: " << path;
        }
        EXPECT_EQ (uninstallValue (L"DisplayVersion"), L"0.0.1");
    }

    size_t size() const { return files.size(); }

private:
    // Whole seconds, which every file time keeps exactly.
    const fs::file_time_type olderTime =
        std::chrono::floor<std::chrono::seconds> (fs::file_time_type::clock::now()) -
        std::chrono::hours (24 * 365 * 3);
    std::map<fs::path, std::string> files;
};

// How a running program keeps the module: a host loads it; the plainest hold is a handle opened
// with no sharing at all.
enum class Hold
{
    openWithoutSharing,
    loadedAsLibrary,
};

void PrintTo (Hold how, std::ostream* out)
{
    *out << (how == Hold::openWithoutSharing ? "opened without sharing" : "loaded as a library");
}

class ModuleHolder
{
public:
    ModuleHolder (Hold how, const fs::path& module)
    {
        if (how == Hold::openWithoutSharing)
            file = CreateFileW (module.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        else
            library = LoadLibraryW (module.c_str());
        EXPECT_TRUE (file != INVALID_HANDLE_VALUE || library != nullptr) << "cannot hold " << module;
    }

    ~ModuleHolder() { release(); }

    void release()
    {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle (std::exchange (file, INVALID_HANDLE_VALUE));
        if (library != nullptr)
            FreeLibrary (std::exchange (library, nullptr));
    }

private:
    HANDLE file = INVALID_HANDLE_VALUE;
    HMODULE library = nullptr;
};

class Process
{
public:
    explicit Process (std::wstring commandLine)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof (startup);
        started = CreateProcessW (nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                  &startup, &info);
        EXPECT_TRUE (started) << "cannot start " << fs::path (commandLine) << ": " << GetLastError();
    }

    ~Process()
    {
        if (!started)
            return;
        if (WaitForSingleObject (info.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess (info.hProcess, 1);
        CloseHandle (info.hThread);
        CloseHandle (info.hProcess);
    }

    DWORD id() const { return info.dwProcessId; }

    // The exit code, or STILL_ACTIVE if it has not ended within two minutes.
    DWORD exitCode() const
    {
        DWORD code = STILL_ACTIVE;
        if (started && WaitForSingleObject (info.hProcess, 120000) == WAIT_OBJECT_0)
            GetExitCodeProcess (info.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION info{};
    bool started = false;
};

std::wstring windowText (HWND window)
{
    std::wstring text (static_cast<size_t> (GetWindowTextLengthW (window)) + 1, L'\0');
    text.resize (static_cast<size_t> (GetWindowTextW (window, text.data(), static_cast<int> (text.size()))));
    return text;
}

// A dialog's text as the user reads it: "&Next >" shows as "Next >".
std::wstring label (HWND control)
{
    auto text = windowText (control);
    text.erase (std::remove (text.begin(), text.end(), L'&'), text.end());
    return text;
}

// A message box is a dialog with the static text control MessageBox gives the id 0xFFFF.
bool isMessageBox (HWND window)
{
    return GetDlgItem (window, 0xFFFF) != nullptr;
}

// Polls until the condition holds, for a minute at most.
template <typename Condition>
bool waitUntil (Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (50ms);
    }
    return true;
}

// The visible dialog of the given process that is (or is not) a message box.
HWND waitForDialog (const Process& process, bool messageBox)
{
    struct Search
    {
        DWORD process;
        bool messageBox;
        HWND found;
    } search{process.id(), messageBox, nullptr};

    waitUntil (
        [&search]
        {
            EnumWindows (
                [] (HWND window, LPARAM data)
                {
                    auto& s = *reinterpret_cast<Search*> (data);
                    DWORD owner = 0;
                    GetWindowThreadProcessId (window, &owner);
                    wchar_t className[16] = {};
                    GetClassNameW (window, className, 16);
                    if (owner == s.process && IsWindowVisible (window) &&
                        std::wstring (className) == L"#32770" && isMessageBox (window) == s.messageBox)
                    {
                        s.found = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM> (&search));
            return search.found != nullptr;
        });
    return search.found;
}

// Waits until the dialog's control shows the label and can be clicked.
HWND waitForButton (HWND dialog, int id, const std::wstring& expected)
{
    HWND button = nullptr;
    if (!waitUntil (
            [&]
            {
                button = GetDlgItem (dialog, id);
                return button != nullptr && IsWindowEnabled (button) && label (button) == expected;
            }))
    {
        ADD_FAILURE() << "no enabled button '" << fs::path (expected) << "'; it reads '"
                      << fs::path (label (button)) << "'";
        return nullptr;
    }
    return button;
}

void click (HWND button)
{
    ASSERT_NE (button, nullptr);
    DWORD_PTR result = 0;
    ASSERT_NE (SendMessageTimeoutW (button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 10000, &result), 0);
}

// Clicks through the pages up to the installation, which must come in this order.
void startInstalling (const Process& setup)
{
    const auto window = waitForDialog (setup, false);
    ASSERT_NE (window, nullptr) << "no setup window";
    for (const auto* next : {L"Next >", L"I Agree", L"Install"})
        click (waitForButton (window, IDOK, next));
}

// The question the installer asks while the module is held, as read from its message box.
HWND waitForInUseQuestion (const Process& setup)
{
    const auto box = waitForDialog (setup, true);
    if (box == nullptr)
    {
        ADD_FAILURE() << "no message box";
        return nullptr;
    }
    const auto text = windowText (GetDlgItem (box, 0xFFFF));
    std::cout << "[message box] " << fs::path (windowText (box)).u8string() << ": "
              << fs::path (text).u8string() << std::endl;

    EXPECT_NE (text.find (installedModule().wstring()), std::wstring::npos);
    EXPECT_NE (text.find (L"is in use: a host has Ostrane Zirel loaded"), std::wstring::npos);
    EXPECT_NE (text.find (L"Close it, then click Retry."), std::wstring::npos);
    EXPECT_NE (text.find (L"Cancel stops Setup and leaves the installed Ostrane Zirel as it was."),
               std::wstring::npos);
    EXPECT_NE (GetDlgItem (box, IDRETRY), nullptr);
    EXPECT_NE (GetDlgItem (box, IDCANCEL), nullptr);
    EXPECT_EQ (GetDlgItem (box, IDIGNORE), nullptr) << "a file must never be skipped";
    EXPECT_EQ (GetDlgItem (box, IDOK), nullptr);
    return box;
}

std::wstring quoted (const fs::path& path)
{
    return L"\"" + path.wstring() + L"\"";
}

class InstallerWithModuleInUse : public ::testing::TestWithParam<Hold>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (fs::exists (installedModule())) << "no install to update: " << installedModule();
        ASSERT_GT (installed.size(), 10u);
        installed.markAsOlder();
    }

    // NSIS's code for an install or removal that its script stopped; then, once the host lets go,
    // every installed file and the entry are as they were.
    void expectStoppedAndUntouched (const Process& run, ModuleHolder& host)
    {
        EXPECT_EQ (run.exitCode(), 2u);
        host.release();
        installed.expectUntouched();
    }

    const fs::path setup = fs::path (ZIREL_SETUP_EXE).make_preferred();
    InstalledFiles installed;
};

std::string holdName (const ::testing::TestParamInfo<Hold>& info)
{
    return info.param == Hold::openWithoutSharing ? "OpenWithoutSharing" : "LoadedAsLibrary";
}

TEST_P (InstallerWithModuleInUse, SilentSetupFailsAndChangesNothing)
{
    ModuleHolder host (GetParam(), installedModule());
    const Process run (quoted (setup) + L" /S");
    expectStoppedAndUntouched (run, host);
}

TEST_P (InstallerWithModuleInUse, SilentUninstallFailsAndRemovesNothing)
{
    ModuleHolder host (GetParam(), installedModule());
    // _?= runs the uninstaller where it is, so that its exit code is the removal's.
    const Process run (uninstallValue (L"QuietUninstallString") + L" _?=" +
                       uninstallValue (L"InstallLocation"));
    expectStoppedAndUntouched (run, host);
}

TEST_P (InstallerWithModuleInUse, SetupAsksToRetryOrCancelAndCancelChangesNothing)
{
    ModuleHolder host (GetParam(), installedModule());
    const Process run (quoted (setup));
    startInstalling (run);

    // Retry while the host still holds the module asks again.
    auto question = waitForInUseQuestion (run);
    ASSERT_NE (question, nullptr);
    click (GetDlgItem (question, IDRETRY));
    EXPECT_TRUE (waitUntil ([question] { return !IsWindow (question); }));
    question = waitForInUseQuestion (run);
    ASSERT_NE (question, nullptr);
    click (GetDlgItem (question, IDCANCEL));

    // Setup stops and shows it; Cancel then closes it.
    const auto window = waitForDialog (run, false);
    ASSERT_NE (window, nullptr);
    const auto header = GetDlgItem (window, 1037);
    EXPECT_TRUE (waitUntil ([header] { return label (header) == L"Installation Aborted"; }))
        << fs::path (label (header));
    EXPECT_FALSE (IsWindowEnabled (GetDlgItem (window, IDOK)));
    click (waitForButton (window, IDCANCEL, L"Cancel"));
    expectStoppedAndUntouched (run, host);
}

// Last, so that the install is current again for the tests after this one.
TEST_P (InstallerWithModuleInUse, RetryOnceTheHostLetsGoInstalls)
{
    ModuleHolder host (GetParam(), installedModule());
    const Process run (quoted (setup));
    startInstalling (run);

    const auto question = waitForInUseQuestion (run);
    ASSERT_NE (question, nullptr);
    host.release();
    click (GetDlgItem (question, IDRETRY));

    const auto window = waitForDialog (run, false);
    ASSERT_NE (window, nullptr);
    click (waitForButton (window, IDOK, L"Finish"));
    EXPECT_EQ (run.exitCode(), 0u);
    installed.expectReplaced();
}

INSTANTIATE_TEST_SUITE_P (Holds, InstallerWithModuleInUse,
                          ::testing::Values (Hold::openWithoutSharing, Hold::loadedAsLibrary), holdName);
} // namespace
