#include "cli/run_cli.h"

#include "cli/windows/standard_output_buffer.h"
#include "table/core/wide_text.h"
#include "user_locale/user_locale.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// Standard error as the user reads it: on a console, the messages go through WriteConsoleW so
// that accents show whatever the console's code page; redirected, they are the UTF-8 bytes the
// program holds.
class ErrorBuffer final : public std::streambuf {
  public:
    ErrorBuffer() : m_handle(::GetStdHandle(STD_ERROR_HANDLE)) {
        DWORD mode = 0;
        m_console = m_handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(m_handle, &mode);
    }
    ~ErrorBuffer() override { sync(); }

    bool console() const { return m_console; }

  protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            m_pending += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        m_pending.append(text, static_cast<std::size_t>(count));
        return count;
    }
    // Whole insertions are written at once, so a character is never cut in two.
    int sync() override {
        if (m_pending.empty())
            return 0;
        bool written = false;
        if (m_console) {
            const std::wstring wide = calvane::wideText(m_pending);
            DWORD done = 0;
            written = ::WriteConsoleW(m_handle, wide.data(), static_cast<DWORD>(wide.size()), &done,
                                      nullptr);
        } else {
            DWORD done = 0;
            written = ::WriteFile(m_handle, m_pending.data(), static_cast<DWORD>(m_pending.size()),
                                  &done, nullptr);
        }
        m_pending.clear();
        return written ? 0 : -1;
    }

  private:
    HANDLE m_handle;
    bool m_console = false;
    std::string m_pending;
};

// Ctrl+C, Ctrl+Break and a closed console end the program at once, as the signals do on
// Linux. The system's own handler ends it through ExitProcess, which stops the other threads and
// then runs the libraries' exit code: that waits forever for any lock a stopped reader held.
// A save under way answers first with a handler of its own, which removes its temporary file.
BOOL WINAPI endAtOnce(DWORD) {
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    return TRUE;
}

int run(int argc, wchar_t** argv) {
    ::SetConsoleCtrlHandler(endAtOnce, TRUE);
    // The table is bytes: no CR taken away before each LF, no byte taken for the end of a file.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    // Arguments come as UTF-16, so that any file name reaches the engine.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(calvane::utf8Text(argv[i]));
    ErrorBuffer errorBuffer;
    std::ostream err(&errorBuffer);
    err.setf(std::ios::unitbuf);
    // The summary goes out as the bytes it is, through the system itself.
    calvane::StandardOutputBuffer outputBuffer(::GetStdHandle(STD_OUTPUT_HANDLE));
    std::ostream out(&outputBuffer);
    const int status =
        calvane::runCli(args, calvane::userTableOptions(), out, err, errorBuffer.console());
    return calvane::closeStandardOutput(status, err);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        static constexpr char line[] = "Erreur : Mémoire insuffisante\n";
        DWORD written = 0;
        ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), line, sizeof line - 1, &written, nullptr);
        return 1;
    }
}
