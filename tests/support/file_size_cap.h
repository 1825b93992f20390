#pragma once
// While a FileSizeCap lives, no file of this process may grow past the given
// number of bytes: a write beyond fails as on a full disk (SIGXFSZ is ignored,
// so the write returns short instead of ending the test).

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace zultest {

class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
        rlimit capped = saved_;
        capped.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
    }
    ~FileSizeCap() { EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &saved_), 0); }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit saved_{};
};

}  // namespace zultest
