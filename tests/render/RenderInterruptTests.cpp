#include "RenderFixture.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
// zirel-render started directly, so the test can signal it; its messages go to a file.
pid_t startRender (const juce::StringArray& arguments, const juce::File& messages)
{
    std::vector<std::string> strings{ZIREL_RENDER_EXE};
    for (const auto& a : arguments)
        strings.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, messages.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);

    pid_t pid = -1;
    if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy (&actions);
    return pid;
}

// A hidden file in the folder is a render's unfinished output; true once one has samples in it.
bool waitForUnfinishedOutput (const juce::File& folder)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (std::chrono::steady_clock::now() < deadline)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*", juce::File::findFiles))
            if (entry.getFileSize() > 100000)
                return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return false;
}
} // namespace

using RenderInterrupt = RenderFixture;

// Ctrl-C or a termination request in the middle of a render: the unfinished file is deleted,
// the target keeps what it held, and the program ends by that signal, as a calling shell expects.
TEST_F (RenderInterrupt, SignalMidRenderDeletesTheUnfinishedFileAndLeavesTheTarget)
{
    // Small blocks stretch the render out to seconds, so the signal lands in the middle of it.
    const auto input = writeTone ("long.wav", 1, 44100.0, 60.0);
    const auto target = folder.getChildFile ("out.wav");
    const auto intoFolder = folder.getChildFile ("doubled");
    ASSERT_TRUE (intoFolder.createDirectory());
    const auto second = intoFolder.getChildFile ("second.wav");
    ASSERT_TRUE (input.copyFileTo (folder.getChildFile ("second.wav")));
    const char* const precious = "an earlier render that must survive";

    struct Case
    {
        const char* name;
        int signalNumber;
        bool severalInputs;
    };
    const Case cases[]{
        {"SIGINT", SIGINT, false},
        {"SIGTERM", SIGTERM, false},
        {"SIGINT, several inputs", SIGINT, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (target.replaceWithText (precious));
        ASSERT_TRUE (second.replaceWithText (precious));
        const auto messages = folder.getSiblingFile (folder.getFileName() + "-messages.txt");

        const auto watched = c.severalInputs ? intoFolder : folder;
        const auto arguments =
            c.severalInputs
                ? juce::StringArray{"--block",
                                    "16",
                                    "--jobs",
                                    "2",
                                    "-o",
                                    intoFolder.getFullPathName(),
                                    input.getFullPathName(),
                                    folder.getChildFile ("second.wav").getFullPathName()}
                : juce::StringArray{"--block", "16", input.getFullPathName(), target.getFullPathName()};
        const auto namesBefore = namesIn (watched);

        const auto pid = startRender (arguments, messages);
        ASSERT_GT (pid, 0);
        ASSERT_TRUE (waitForUnfinishedOutput (watched));
        ASSERT_EQ (kill (pid, c.signalNumber), 0);

        int status = 0;
        ASSERT_EQ (waitpid (pid, &status, 0), pid);
        const auto output = messages.loadFileAsString();
        messages.deleteFile();

        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == c.signalNumber)
            << "status " << status << "\n"
            << output;
        EXPECT_TRUE (output.contains ("interrupted")) << output;
        EXPECT_EQ (namesIn (watched), namesBefore);
        EXPECT_EQ (target.loadFileAsString(), precious);
        EXPECT_EQ (second.loadFileAsString(), precious);
    }
}
