/*
 * Connects a transfer client to two virtual panels through a fake controller and gives the tests
 * helpers to run a transfer and compare folder trees. The constructor only installs the link
 * factory; the controller exists, and m_controller is set, once the client asks for a link. Send
 * and Receive address m_target, so ConnectAndList has to succeed before them. WaitForEnd then
 * pumps the client's window until the shared observer has recorded an ending.
 */
#include "TransferFixture.h"

#include "transfer/CTransferFiles.h"

#include "platform/threading/CMainDispatcher.h"

#include <dirent.h>
#include <sys/stat.h>

namespace TransferTest {

namespace {
// The prefix carries the relative path with its closing slash, so "a/" and "b.xml" give the key
// "a/b.xml". A folder that cannot be opened adds nothing, and an empty one leaves no trace in the
// map.
void Walk(const std::string& folder, const std::string& prefix, std::map<std::string, std::string>& out)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        struct stat info {};
        // With lstat a link to a folder is not taken for a folder, so the recursion cannot run in
        // a circle.
        if (::lstat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode))
            Walk(path, prefix + name + "/", out);
        else
            out[prefix + name] = ReadFile(path);
    }
    ::closedir(dir);
}
}  // namespace

std::map<std::string, std::string> TreeOf(const std::string& folder)
{
    std::map<std::string, std::string> out;
    Walk(folder, "", out);
    return out;
}

TransferFixture::TransferFixture()
    : m_panel(kPanelDevice, kPanelSystem, m_device.Path()), m_other(kPanelDevice + 5, kPanelSystem, m_device.Path())
{
    Threading::CMainDispatcher::Main().BindToCurrentThread();
    m_client.SetTempPath(m_temp.Path());
    m_client.SetObserver(&m_observer);
    // The tests of a silent panel set a short time-out themselves.
    m_client.SetResponseTimeout(kResponseTimeout);
    // The client owns the controller and m_controller only borrows it. The panels stay with the
    // fixture and are declared before m_client, so they outlive it.
    m_client.SetLinkFactory([this](const SControllerLinkParams&) {
        auto controller = std::make_unique<CFakeController>();
        controller->AddPanel(&m_other);
        controller->AddPanel(&m_panel);
        m_controller = controller.get();
        return controller;
    });
}

TransferFixture::~TransferFixture()
{
    // m_observer is declared after m_client and is destroyed first, so the client must let go of
    // it here.
    m_client.SetObserver(nullptr);
}

SConnectionSettings TransferFixture::Settings() const
{
    SConnectionSettings settings;
    settings.host = "127.0.0.1";
    return settings;
}

void TransferFixture::ConnectAndWaitForList()
{
    const SConnectionSettings settings = Settings();
    ASSERT_EQ(m_client.Connect(&settings), S_OK);
    ASSERT_EQ(m_client.Open(), S_OK);
    ASSERT_TRUE(m_client.Window().PumpUntil([this] { return m_observer.Has("online 10001:1"); },
                                            std::chrono::seconds(10)));
    ASSERT_EQ(m_client.RequestDevicesOnline(), S_OK);
    ASSERT_TRUE(m_client.Window().PumpUntil([this] { return m_observer.Has("list complete"); },
                                            std::chrono::seconds(10)));
}

void TransferFixture::ConnectAndList()
{
    // A failed ASSERT leaves only the function it stands in; this wrapper stops the caller too.
    ASSERT_NO_FATAL_FAILURE(ConnectAndWaitForList());
    for (const SOnlineDevice& device : m_client.GetDevices())
        if (device.device == kPanelDevice) m_target = device;
    ASSERT_EQ(m_target.device, kPanelDevice);
    m_observer.Clear();
}

bool TransferFixture::WaitForEnd(std::chrono::milliseconds limit)
{
    // Ended counts "complete" and "error" events. An abort alone does not end the wait.
    return m_client.Window().PumpUntil([this] { return m_observer.Ended() > 0; }, limit);
}

void TransferFixture::MakeProject(const std::map<std::string, std::string>& files)
{
    for (const auto& [name, bytes] : files) WriteFile(m_project.File(name), bytes);
}

HRESULT TransferFixture::Send()
{
    // An ending left from an earlier transfer would satisfy WaitForEnd at once.
    m_observer.Clear();
    return m_client.SendProject(&m_target, m_project.Path(), "", "ORVPanel");
}

HRESULT TransferFixture::Receive(const std::string& target)
{
    m_observer.Clear();
    return m_client.ReceiveProject(&m_target, target, "", "ORVPanel");
}

std::map<std::string, std::string> TransferFixture::ExpectedPanel() const
{
    std::map<std::string, std::string> out;
    for (const auto& [name, bytes] : TreeOf(m_project.Path())) {
        const std::string remote = CTransferFiles::RemotePathFor("", name);
        out[remote] = bytes;
    }
    return out;
}

int TransferFixture::WorkFoldersLeft() const
{
    int count = 0;
    DIR* dir = ::opendir(m_temp.Path().c_str());
    if (!dir) return 0;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // rfind at position 0 is a prefix test. Only "transfer-" entries directly inside a
        // "ravlin5-" folder count, so one such folder with two of them gives 2.
        if (name.rfind("ravlin5-", 0) != 0) continue;
        DIR* inner = ::opendir((m_temp.Path() + "/" + name).c_str());
        if (!inner) continue;
        while (dirent* f = ::readdir(inner)) count += std::string(f->d_name).rfind("transfer-", 0) == 0;
        ::closedir(inner);
    }
    ::closedir(dir);
    return count;
}

}  // namespace TransferTest
