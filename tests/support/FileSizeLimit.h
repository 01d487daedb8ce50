#pragma once

#include <sys/resource.h>

// Makes every write beyond `bytes` fail in this process while the object exists (RLIMIT_FSIZE,
// with SIGXFSZ ignored so the write reports EFBIG instead of ending the process). Unlike a
// read-only folder this also holds for root, so store write failures can be shown anywhere.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};
