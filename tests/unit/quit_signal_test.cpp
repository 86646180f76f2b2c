// Signals that end a running show: once caught, SIGINT and SIGTERM arrive in
// the message loop as quit messages, one per signal.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/messages.h"

TEST(QuitSignals, EachCaughtSignalQueuesOneQuit) {
    platformCatchQuitSignals();
    for (int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(number);
        ASSERT_EQ(std::raise(number), 0);   // the process lives on
        PlatformMessage message;
        ASSERT_TRUE(platformPeekMessage(&message));
        EXPECT_EQ(message.type, MSG_QUIT);
        EXPECT_EQ(message.window, nullptr);
        EXPECT_FALSE(platformPeekMessage(&message));
        // Taken as a quit, and still known: a report after it waits on no box.
        EXPECT_EQ(platformQuitSignalReceived(), number);
    }
}
