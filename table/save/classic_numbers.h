#pragma once

namespace calvane {

// While it lives, the C library writes numbers on this thread with a full stop, whatever locale
// the program set (the window's toolkit sets the user's): a library that formats the numbers
// of a file with printf then writes them as the file's format wants them.
class ClassicNumbers {
  public:
    ClassicNumbers();
    ~ClassicNumbers();
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

  private:
    // POSIX: the thread's locale before, and the classic one (locale_t).
    void* m_saved = nullptr;
    void* m_classic = nullptr;
};

} // namespace calvane
