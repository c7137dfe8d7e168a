// The reader's parts that have logic of their own, each alone: the check
// that a batch of frames is whole, and the drain handshake between the
// reader's owner and the reader.
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>
#include <vector>

#include "CDrainHandshake.h"
#include "CFrameBacklog.h"

namespace {

// A pipe that says how many bytes wait, and how often it was asked.
struct FakePipe {
    DWORD waiting = 0;
    mutable int asked = 0;
    DWORD BytesWaiting() const
    {
        ++asked;
        return waiting;
    }
};

TEST(FrameBacklog, AsksThePipeOnlyWhenAReadFilledItsBuffer)
{
    const DWORD frame = 36, capacity = 36 * 4;
    struct Step {
        DWORD count;    // bytes the read took
        DWORD waiting;  // bytes the pipe holds behind them
        bool whole;
        int asked;      // looks at the pipe so far
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"reads into an empty pipe never look", {{36, 0, true, 0}, {72, 0, true, 0}}},
        {"a count that is no whole number of frames is a tear", {{56, 0, false, 0}}},
        {"a full buffer with whole frames behind it",
         {{capacity, 72, true, 1}, {72, 0, true, 1}, {36, 0, true, 1}}},
        {"a full buffer with a tear behind it", {{capacity, 50, false, 1}}},
        {"a backlog known whole is covered to its end without a look",
         {{capacity, capacity + 36, true, 1}, {capacity, 0, true, 1}, {36, 0, true, 1},
          {capacity, 0, true, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFrameBacklog backlog;
        FakePipe pipe;
        for (const Step& step : c.steps) {
            pipe.waiting = step.waiting;
            EXPECT_EQ(backlog.IsWhole(step.count, capacity, frame, pipe), step.whole)
                << step.count;
            EXPECT_EQ(pipe.asked, step.asked) << step.count;
        }
    }
}

TEST(FrameBacklog, ForgetsWhatItKnewAfterAReset)
{
    CFrameBacklog backlog;
    FakePipe pipe;
    pipe.waiting = 36 * 8;
    ASSERT_TRUE(backlog.IsWhole(36 * 4, 36 * 4, 36, pipe));
    backlog.Reset();
    pipe.waiting = 20;
    EXPECT_FALSE(backlog.IsWhole(36 * 4, 36 * 4, 36, pipe)) << "the pipe is looked at again";
    EXPECT_EQ(pipe.asked, 2);
}

TEST(DrainHandshake, AnAnswerOrTheReadersEndEndsTheQuestion)
{
    CDrainHandshake drain;
    ASSERT_TRUE(drain.Prepare());
    CKernelHandle readerEnded(CreateEventW(nullptr, TRUE, FALSE, nullptr));

    // No answer: the question times out, and no longer waits for one.
    EXPECT_FALSE(drain.Ask(readerEnded.Get(), 50));
    EXPECT_EQ(WaitForSingleObject(drain.Question(), 0), WAIT_TIMEOUT);

    // The reader answers once it sees the question.
    std::thread reader([&] {
        if (WaitForSingleObject(drain.Question(), 5000) == WAIT_OBJECT_0)
            drain.Answer();
    });
    EXPECT_TRUE(drain.Ask(readerEnded.Get(), 5000));
    reader.join();

    // A reader that has ended leaves nothing unread either.
    SetEvent(readerEnded.Get());
    EXPECT_TRUE(drain.Ask(readerEnded.Get(), 5000));

    // An answer left from before does not answer a new question.
    ResetEvent(readerEnded.Get());
    drain.Answer();
    EXPECT_FALSE(drain.Ask(readerEnded.Get(), 50));
}

}  // namespace
