/*
 * Tests the flat USB functions over an installed fake backend, the libusb backend on a bus without
 * the board, and the choice of backend by ZIRA_USB. The fake device answers every control request
 * and fails every bulk transfer half-way. The tests can therefore check the bytes moved on a
 * failure, the failure reason kept per pipe, and that a closed handle stops every call with
 * NoDevice.
 */
#include "platform/usb/LibusbBackend.h"
#include "platform/usb/Usb.h"
#include "platform/usb/UsbBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace plat;

namespace {

// A device that answers every request and counts what it saw.
class FakeDevice : public UsbDevice {
public:
    UsbDeviceInfo Info() const override { return {0x1234, 0x5678}; }
    UsbSpeed Speed() const override { return UsbSpeed::High; }
    // Fills the reply with the request code, so the caller can tell that the request reached this
    // device.
    UsbStatus ControlIn(BYTE request, WORD, WORD, BYTE *data, WORD length, DWORD,
                        DWORD *transferred) override {
        for (WORD i = 0; i < length; ++i)
            data[i] = request;
        if (transferred) *transferred = length;
        return UsbStatus::Ok;
    }
    UsbStatus ControlOut(BYTE, WORD, WORD, const BYTE *, WORD length, DWORD,
                         DWORD *transferred) override {
        if (transferred) *transferred = length;
        return UsbStatus::Ok;
    }
    UsbStatus BulkOut(const BYTE *, size_t length, DWORD, size_t *transferred) override {
        *transferred = length / 2; // half gets through, then the pipe stalls
        // Noted before the Stall is returned, so the flat function pairs this cause with the
        // status as the pipe's last failure.
        NoteCause(UsbPipe::BulkOut, "halted");
        return UsbStatus::Stall;
    }
    UsbStatus AbortPipe(UsbPipe) override { return UsbStatus::Ok; }
    UsbStatus ResetPipe(UsbPipe) override { return UsbStatus::Ok; }
    UsbStatus DownloadFirmware(const BYTE *, size_t) override { return UsbStatus::NotSupported; }
};

class FakeBackend : public UsbBackend {
public:
    // Exactly one device, index 0; any other index has no info and does not open.
    int Enumerate() override { return 1; }
    bool DeviceInfo(int index, UsbDeviceInfo *info) override {
        if (index != 0) return false;
        *info = {0x1234, 0x5678};
        return true;
    }
    std::shared_ptr<UsbDevice> Open(int index) override {
        return index == 0 ? std::make_shared<FakeDevice>() : nullptr;
    }
};

// Puts back the choice by ZIRA_USB when the test ends, also when an ASSERT returns early, so that
// later tests do not see a fake backend.
struct BackendGuard {
    ~BackendGuard() { UsbSetBackend(nullptr); }
};

} // namespace

TEST(Usb, CallsReachTheInstalledBackendUntilTheHandleIsClosed) {
    BackendGuard guard;
    UsbSetBackend(std::make_shared<FakeBackend>());
    ASSERT_EQ(1, UsbCountDevices());
    UsbDeviceInfo info{};
    ASSERT_TRUE(UsbGetDeviceInfo(0, &info));
    EXPECT_EQ(0x1234, info.vendorId);
    EXPECT_FALSE(UsbGetDeviceInfo(1, &info));
    EXPECT_EQ(nullptr, UsbOpenDevice(1));

    HANDLE device = UsbOpenDevice(0);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(UsbSpeed::High, UsbGetSpeed(device));
    BYTE reply[8] = {};
    DWORD moved = 0;
    EXPECT_EQ(UsbStatus::Ok, UsbControlIn(device, 0xB3, 0, 15, reply, 8, 1000, &moved));
    EXPECT_EQ(8u, moved);
    EXPECT_EQ(0xB3, reply[7]);
    std::vector<BYTE> data(1000);
    size_t sent = 0;
    EXPECT_EQ(UsbStatus::Stall, UsbBulkOut(device, data.data(), data.size(), 5000, &sent));
    EXPECT_EQ(500u, sent); // bytes moved are reported with the failure
    // The failure's reason stays with its pipe, also past later good calls.
    EXPECT_EQ("Stall (halted)", UsbGetLastFailure(device, UsbPipe::BulkOut));
    // A later good control call neither clears the bulk pipe's failure nor records one on the
    // control pipe.
    EXPECT_EQ(UsbStatus::Ok, UsbControlIn(device, 0xB3, 0, 15, reply, 8, 1000, &moved));
    EXPECT_EQ("Stall (halted)", UsbGetLastFailure(device, UsbPipe::BulkOut));
    EXPECT_EQ("", UsbGetLastFailure(device, UsbPipe::Control));

    ASSERT_TRUE(CloseHandle(device));
    // After CloseHandle the handle no longer reaches the device: each call gives NoDevice,
    // Unknown, FALSE or an empty reason, and transferred is set to 0.
    EXPECT_EQ(UsbStatus::NoDevice, UsbControlIn(device, 0xB3, 0, 15, reply, 8, 1000, &moved));
    EXPECT_EQ(0u, moved);
    EXPECT_EQ(UsbStatus::NoDevice, UsbBulkOut(device, data.data(), data.size(), 10, &sent));
    EXPECT_EQ(UsbStatus::NoDevice, UsbAbortPipe(device, UsbPipe::BulkOut));
    EXPECT_EQ(UsbStatus::NoDevice, UsbResetPipe(device, UsbPipe::BulkOut));
    EXPECT_EQ(UsbStatus::NoDevice, UsbDownloadFirmware(device, data.data(), data.size()));
    EXPECT_EQ(UsbSpeed::Unknown, UsbGetSpeed(device));
    EXPECT_FALSE(UsbGetOpenDeviceInfo(device, &info));
    EXPECT_EQ("", UsbGetLastFailure(device, UsbPipe::BulkOut));
}

TEST(Usb, LibusbBackendWithoutADeviceOpensNothing) {
    // The test machine has no board; whatever else is on its bus, an index past the list fails.
    LibusbBackend backend;
    int count = backend.Enumerate();
    EXPECT_GE(count, 0);
    UsbDeviceInfo info{};
    // The count is one past the last index, so this and -1 test both ends of the range.
    EXPECT_FALSE(backend.DeviceInfo(count, &info));
    EXPECT_FALSE(backend.DeviceInfo(-1, &info));
    EXPECT_EQ(nullptr, backend.Open(count));
    EXPECT_EQ(nullptr, backend.Open(-1));
}

TEST(Usb, ZiraUsbSimFindsTheSimulatedBoardBesideTheLibrary) {
    BackendGuard guard;
    setenv("ZIRA_USB", "sim", 1);
    // Drops any installed backend, so that the next calls follow the ZIRA_USB value just set.
    UsbSetBackend(nullptr);
    ASSERT_EQ(1, UsbCountDevices()); // a board fresh from power-up: its boot loader
    UsbDeviceInfo info{};
    ASSERT_TRUE(UsbGetDeviceInfo(0, &info));
    EXPECT_EQ(0x04B4, info.vendorId);
    setenv("ZIRA_USB", "none", 1);
    UsbSetBackend(nullptr);
    EXPECT_EQ(0, UsbCountDevices()); // an unknown backend finds nothing
    unsetenv("ZIRA_USB");
}
