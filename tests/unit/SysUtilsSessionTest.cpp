// The session requests and the file manager call of TSysUtils, against mock services on a
// message bus of the test's own that stands in for both the system and the session bus.

#include "platform/SysUtils.h"

#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "platform/linux/DBusCall.h"

namespace velarin {
namespace {

namespace fs = std::filesystem;
using platform::TBusConnection;
using platform::TVariantPtr;

// The logind and file manager names and object paths the mock services claim, and the mock
// interface used to add methods, read call logs and clear them.
constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSessionPath = "/org/freedesktop/login1/session/c1";
constexpr const char* kFileManager = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";
constexpr const char* kMock = "org.freedesktop.DBus.Mock";
// The mock services live in the system's Python, where python3-dbusmock installs them.
constexpr const char* kPython = "/usr/bin/python3";

// A nullopt value unsets the variable; destruction restores the earlier value or unsets it.
class TEnvironmentVariable {
public:
  TEnvironmentVariable(const char* name, const std::optional<std::string>& value) : FName(name) {
    if (const char* old = std::getenv(name)) FSaved = old;
    Set(value);
  }
  ~TEnvironmentVariable() { Set(FSaved); }

private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      setenv(FName, value->c_str(), 1);
    } else {
      unsetenv(FName);
    }
  }

  const char* FName;
  std::optional<std::string> FSaved;
};

// A bus daemon and the mock services on it, ended when dropped.
class TMockBus {
public:
  ~TMockBus() {
    // The connection goes first, then each mock is ended and reaped; the forked daemon is not our
    // child and cannot be waited for, so it is only sent SIGTERM.
    Connection.reset();
    for (const GPid pid : FMocks) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    // The daemon forked away from us; it is ours all the same.
    if (FDaemonPid > 0) kill(FDaemonPid, SIGTERM);
    std::error_code ignored;
    fs::remove_all(FDir, ignored);
  }

  // Empty when it is running; else why not.
  std::string Start() {
    // Checks that the Python found at kPython can import dbusmock before anything is started.
    if (!g_file_test(kPython, G_FILE_TEST_IS_EXECUTABLE) || !Succeeds({kPython, "-c", "import dbusmock"})) {
      return "python3-dbusmock is not installed";
    }
    FDir = fs::temp_directory_path() / ("velarin-bus-" + std::to_string(std::random_device{}()));
    fs::create_directories(FDir);
    // A session-type bus listening on a socket in the temporary folder, whose policy lets any
    // client own any name and send anywhere, so the mocks can claim logind's system name on it.
    std::ofstream(FDir / "bus.conf") << "<busconfig><type>session</type><listen>unix:dir=" << FDir.string()
                                     << "</listen><policy context=\"default\"><allow send_destination=\"*\" "
                                        "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                                        "</busconfig>";
    const std::string config = "--config-file=" + (FDir / "bus.conf").string();
    gchar* output = nullptr;
    // With --fork the daemon detaches, and print-address and print-pid both write to stdout, the
    // address first and then the PID.
    const char* daemon[] = {"dbus-daemon", config.c_str(), "--fork", "--print-address=1", "--print-pid=1", nullptr};
    if (!g_spawn_sync(nullptr, const_cast<gchar**>(daemon), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &output,
                      nullptr, nullptr, nullptr)) {
      return "dbus-daemon is not installed";
    }
    std::istringstream lines(output);
    g_free(output);
    // The istringstream keeps its own copy, so output is already freed; whitespace separates the
    // address from the PID.
    lines >> Address >> FDaemonPid;
    GError* error = nullptr;
    // Connecting as a message bus client authenticates and registers with the daemon, so the
    // connection can own and call names.
    Connection.reset(
        g_dbus_connection_new_for_address_sync(Address.c_str(),
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, &error));
    if (!Connection) {
      std::string reason = error->message;
      g_error_free(error);
      return reason;
    }
    // Both mocks get the same address, logind's under the system bus variable and the file
    // manager's under the session bus variable, so one daemon serves as both buses.
    if (!SpawnMock("DBUS_SYSTEM_BUS_ADDRESS", {kPython, "-m", "dbusmock", "--template", "logind"}, kLogind) ||
        !SpawnMock("DBUS_SESSION_BUS_ADDRESS",
                   {kPython, "-m", "dbusmock", "--session", kFileManager, kFileManagerPath, kFileManager},
                   kFileManager)) {
      return "the mock services did not start";
    }
    return {};
  }

  TVariantPtr Call(const char* busName, const char* path, const char* interfaceName, const char* method,
                   GVariant* parameters, const GVariantType* replyType = nullptr) {
    return platform::CallMethod(Connection.get(), busName, path, interfaceName, method, parameters, replyType);
  }

  // The arguments of each call of the method the mock object logged, as GVariant text.
  std::vector<std::string> CallsOf(const char* busName, const char* path, const char* method) {
    std::vector<std::string> calls;
    // Each logged call is a timestamp and an array of variant arguments; only the arguments are
    // printed, as GVariant text.
    const TVariantPtr log =
        Call(busName, path, kMock, "GetMethodCalls", g_variant_new("(s)", method), G_VARIANT_TYPE("(a(tav))"));
    // A failed read comes back as a one-entry list holding the reason, so the comparing test fails
    // and shows why.
    if (!log) return {"GetMethodCalls failed: " + TSysUtils::LastErrorText()};
    const TVariantPtr entries(g_variant_get_child_value(log.get(), 0));
    for (gsize i = 0; i < g_variant_n_children(entries.get()); ++i) {
      const TVariantPtr entry(g_variant_get_child_value(entries.get(), i));
      const TVariantPtr arguments(g_variant_get_child_value(entry.get(), 1));
      const platform::TGlibPtr<gchar, g_free> text(g_variant_print(arguments.get(), FALSE));
      calls.emplace_back(text.get());
    }
    return calls;
  }

  std::string Address;
  TBusConnection Connection;

private:
  static bool Succeeds(std::vector<const char*> argv) {
    // argv is taken by value, so adding the terminating null leaves the caller's list alone;
    // success means the process started and exited with status 0.
    argv.push_back(nullptr);
    gint status = 0;
    return g_spawn_sync(nullptr, const_cast<gchar**>(argv.data()), nullptr,
                        GSpawnFlags(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL), nullptr, nullptr, nullptr,
                        nullptr, &status, nullptr) &&
           g_spawn_check_wait_status(status, nullptr);
  }

  bool SpawnMock(const char* addressVariable, std::vector<const char*> argv, const char* busName) {
    argv.push_back(nullptr);
    // A copy of this process's environment with the bus address variable set; the mock does not
    // inherit the test's own bus settings.
    const platform::TGlibPtr<gchar*, g_strfreev> environment(
        g_environ_setenv(g_get_environ(), addressVariable, Address.c_str(), TRUE));
    GPid pid = 0;
    // DO_NOT_REAP_CHILD keeps the child for waitpid, both in the poll below and in the destructor.
    if (!g_spawn_async(nullptr, const_cast<gchar**>(argv.data()), environment.get(),
                       GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL), nullptr, nullptr, &pid,
                       nullptr)) {
      return false;
    }
    FMocks.push_back(pid);
    // Waits up to 1000 times 20 ms, 20 seconds, for the mock to own its name. A mock still running
    // at the timeout stays in FMocks and is ended by the destructor.
    for (int i = 0; i < 1000; ++i) {
      const TVariantPtr owned = Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "NameHasOwner", g_variant_new("(s)", busName), G_VARIANT_TYPE("(b)"));
      gboolean hasOwner = FALSE;
      if (owned) g_variant_get(owned.get(), "(b)", &hasOwner);
      if (hasOwner) return true;
      // A mock that already exited has been reaped here, so it is dropped from FMocks before
      // giving up.
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        FMocks.pop_back();
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  fs::path FDir;
  GPid FDaemonPid = 0;
  std::vector<GPid> FMocks;
};

class SysUtilsSession : public ::testing::Test {
protected:
  // One bus serves the whole suite; a start failure is kept as SkipReason so every test skips with
  // it.
  static void SetUpTestSuite() {
    Bus = std::make_unique<TMockBus>();
    SkipReason = Bus->Start();
    if (!SkipReason.empty()) return;
    // Adds session c1 on seat0, whose object path is kSessionPath, for the logoff tests to
    // terminate.
    Bus->Call(kLogind, kManagerPath, kMock, "AddSession", g_variant_new("(ssusb)", "c1", "seat0", 1000u, "ann", TRUE),
              G_VARIANT_TYPE("(s)"));
    // The empty interface name puts ShowItems on the mock's main interface, the FileManager1 one;
    // it takes a string list and a string and answers nothing.
    Bus->Call(kFileManager, kFileManagerPath, kMock, "AddMethod",
              g_variant_new("(sssss)", "", "ShowItems", "ass", "", ""));
  }
  static void TearDownTestSuite() { Bus.reset(); }

  void SetUp() override {
    if (!SkipReason.empty()) GTEST_SKIP() << SkipReason;
    // Both bus variables point at the test bus for this test only. Reboot is then put back to a
    // plain method taking a boolean, undoing any refusal a test installed.
    System.emplace("DBUS_SYSTEM_BUS_ADDRESS", Bus->Address);
    Session.emplace("DBUS_SESSION_BUS_ADDRESS", Bus->Address);
    // Each test starts from the template's own methods and an empty call log.
    Manage("Reboot", "b", "", "");
    for (const auto& [busName, path] : {std::pair{kLogind, kManagerPath}, std::pair{kLogind, kSessionPath},
                                        std::pair{kFileManager, kFileManagerPath}}) {
      Bus->Call(busName, path, kMock, "ClearCalls", nullptr);
    }
  }

  // Replaces a method of logind's manager object.
  void Manage(const char* method, const char* inSignature, const char* outSignature, const char* code) {
    // Fails the test at once if the mock rejects the method or its code.
    ASSERT_TRUE(Bus->Call(kLogind, kManagerPath, kMock, "AddMethod",
                          g_variant_new("(sssss)", kManager, method, inSignature, outSignature, code)));
  }
  std::vector<std::string> ManagerCalls(const char* method) { return Bus->CallsOf(kLogind, kManagerPath, method); }

  static inline std::unique_ptr<TMockBus> Bus;
  static inline std::string SkipReason;
  std::optional<TEnvironmentVariable> System;
  std::optional<TEnvironmentVariable> Session;
};

TEST_F(SysUtilsSession, PowerOffAndRebootAskLogindWithoutInteraction) {
  // The logs show 5 asks for PowerOff and 6 for Reboot, each with the single boolean false, which
  // turns interaction off.
  EXPECT_TRUE(TSysUtils::ExitWindows(5));
  EXPECT_TRUE(TSysUtils::ExitWindows(6));
  EXPECT_EQ(ManagerCalls("PowerOff"), std::vector<std::string>{"[<false>]"});
  EXPECT_EQ(ManagerCalls("Reboot"), std::vector<std::string>{"[<false>]"});
}

TEST_F(SysUtilsSession, LogoffTerminatesTheSessionOfThisProcess) {
  // The mock's session lookup answers with session c1's path for any PID.
  Manage("GetSessionByPID", "u", "o", "ret = '/org/freedesktop/login1/session/c1'");
  EXPECT_TRUE(TSysUtils::ExitWindows(4));
  // The lookup receives this process's PID as uint32, and the session object itself is told to
  // Terminate; the manager's TerminateSession stays unused.
  EXPECT_EQ(ManagerCalls("GetSessionByPID"), std::vector<std::string>{"[<uint32 " + std::to_string(getpid()) + ">]"});
  EXPECT_EQ(Bus->CallsOf(kLogind, kSessionPath, "Terminate"), std::vector<std::string>{"[]"});
  EXPECT_TRUE(ManagerCalls("TerminateSession").empty());
}

TEST_F(SysUtilsSession, LogoffOutsideASessionTerminatesTheOneTheEnvironmentNames) {
  // The lookup now fails as it would for a process outside any session, so the session ID must
  // come from XDG_SESSION_ID.
  Manage("GetSessionByPID", "u", "o",
         "raise dbus.exceptions.DBusException('PID does not belong to any known session', "
         "name='org.freedesktop.login1.NoSessionForPID')");
  {
    const TEnvironmentVariable sessionId("XDG_SESSION_ID", "c7");
    EXPECT_TRUE(TSysUtils::ExitWindows(4));
    EXPECT_EQ(ManagerCalls("TerminateSession"), std::vector<std::string>{"[<'c7'>]"});
  }
  const TEnvironmentVariable noSessionId("XDG_SESSION_ID", std::nullopt);
  // Without a lookup or XDG_SESSION_ID, logoff fails and reports the bus error's message.
  EXPECT_FALSE(TSysUtils::ExitWindows(4));
  EXPECT_EQ(TSysUtils::LastErrorText(), "PID does not belong to any known session");
}

TEST_F(SysUtilsSession, RefusalsAndUnknownRequestsGiveTheReason) {
  // The refusal's D-Bus error message becomes LastErrorText as it stands.
  Manage("Reboot", "b", "",
         "raise dbus.exceptions.DBusException('Interactive authentication required.', "
         "name='org.freedesktop.DBus.Error.InteractiveAuthorizationRequired')");
  EXPECT_FALSE(TSysUtils::ExitWindows(6));
  EXPECT_EQ(TSysUtils::LastErrorText(), "Interactive authentication required.");

  // Each of these codes is refused before any bus call, with the text for an invalid argument.
  for (const std::uint32_t code : {0u, 1u, 2u, 7u, 0x14u}) {
    EXPECT_FALSE(TSysUtils::ExitWindows(code)) << code;
    EXPECT_EQ(TSysUtils::LastErrorText(), "Invalid argument");
  }
  EXPECT_TRUE(ManagerCalls("PowerOff").empty());
}

TEST_F(SysUtilsSession, ExploreAsksTheFileManagerToShowTheItem) {
  // The item does not exist and holds spaces and quotes; the file manager receives it unchanged as
  // a file URI.
  const std::string item = "/no such folder/a \"b\".txt";
  EXPECT_TRUE(TSysUtils::ShellExplore(item));
  const platform::TGlibPtr<gchar, g_free> uri(g_filename_to_uri(item.c_str(), nullptr, nullptr));
  // The second argument is an empty string, and the URI is built with the same GLib function, so
  // its escaping matches.
  EXPECT_EQ(Bus->CallsOf(kFileManager, kFileManagerPath, "ShowItems"),
            std::vector<std::string>{"[<['" + std::string(uri.get()) + "']>, <''>]"});
}

}  // namespace
}  // namespace velarin
