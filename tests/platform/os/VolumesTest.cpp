/*
 * Checks mount table reading and drive classification. ParseMountInfo turns mountinfo text into
 * MountEntry records and skips malformed lines; FindMountOf picks the mount that holds a path;
 * ClassifyMount tells a drive type from an entry plus a sysfs tree given by its root, which
 * FakeSysfs builds in a temp folder. MountPointOf and GetDriveType are checked against this
 * machine's real mounts.
 */
#include "platform/os/Volumes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ostrel::os;

TEST(Volumes, MountInfoLinesAreParsedAndBadOnesSkipped) {
    // Each line follows the mountinfo layout: id, parent id, major:minor, root, mount point,
    // options, optional fields, a lone "-", then file system type, source and super options.
    const std::string text =
        "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
        "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 shared:7 - ext3 /dev/root rw,errors=continue\n"
        "90 28 179:1 / /media/user/CARD\\040ONE rw,nosuid - exfat /dev/mmcblk0p1 rw\n"
        "no fields at all\n"
        "91 28 8:1 / /media/x rw - \n"                     // nothing after the separator
        "92 28 8:x / /media/y rw - vfat /dev/sdb1 rw\n"    // bad device numbers
        "93 28 8:1 / relative rw - vfat /dev/sdb1 rw\n"    // a mount point must be absolute
        "94 28 8:1 / /media/z rw vfat /dev/sdb1 rw\n"      // no separator
        "95 28 8:1 / /media/trail rw - vfat /dev/sdb1 rw";  // last line without a line feed
    const std::vector<MountEntry> mounts = ParseMountInfo(text);
    // Four of the nine lines survive: /proc, /mnt2, CARD ONE and /media/trail; each of the others
    // breaks the rule noted beside it.
    ASSERT_EQ(mounts.size(), 4u);
    EXPECT_EQ(mounts[0].mountPoint, "/proc");
    EXPECT_EQ(mounts[1].major, 98u);
    EXPECT_EQ(mounts[1].minor, 0u);
    EXPECT_EQ(mounts[1].mountPoint, "/mnt2");
    EXPECT_EQ(mounts[1].fsType, "ext3") << "optional fields before the separator are skipped";
    EXPECT_EQ(mounts[1].source, "/dev/root");
    // The octal escape \040 in the mount point is decoded to a space.
    EXPECT_EQ(mounts[2].mountPoint, "/media/user/CARD ONE");
    EXPECT_EQ(mounts[2].fsType, "exfat");
    EXPECT_EQ(mounts[3].mountPoint, "/media/trail");
}

// Among mounts whose point equals the path or is a whole-folder prefix of it, the longest point
// wins, and for equal points the later line, as mount 3 over mount 2.
TEST(Volumes, TheDeepestAndLatestMountHoldsAPath) {
    const std::vector<MountEntry> mounts = ParseMountInfo(
        "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "2 1 179:1 / /media/card rw - vfat /dev/mmcblk0p1 rw\n"
        "3 1 8:17 / /media/card rw - vfat /dev/sdb1 rw\n"  // mounted over the first card
        "4 1 0:40 / /media/card/DCIM/tmp rw - tmpfs tmpfs rw\n");
    // source is compared because it tells which of the two /media/card mounts was chosen.
    struct Case {
        const char* path;
        const char* source;
    } cases[] = {
        {"/", "/dev/sda1"},
        {"/home/user", "/dev/sda1"},
        {"/media/card", "/dev/sdb1"},
        {"/media/card/DCIM", "/dev/sdb1"},
        {"/media/cardreader", "/dev/sda1"},  // a prefix that is not a whole folder name
        {"/media/card/DCIM/tmp/x", "tmpfs"},
    };
    for (const Case& c : cases) {
        const MountEntry* mount = FindMountOf(mounts, c.path);
        ASSERT_NE(mount, nullptr) << c.path;
        EXPECT_EQ(mount->source, c.source) << c.path;
    }
    // An empty table holds no mount for any path.
    EXPECT_EQ(FindMountOf({}, "/anything"), nullptr);
}

// A small sysfs: a SATA disk, a USB stick, an SD card, a card reader with the
// removable flag, an optical drive, each linked from dev/block by numbers.
class FakeSysfs : public ::testing::Test {
protected:
    // Each device folder is reached from dev/block/<major:minor> through a relative link, so an
    // entry's device numbers lead to its sysfs folder.
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("ostrel-sysfs-" + std::to_string(getpid()));
        fs::remove_all(m_root);
        Disk("devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", "8:0", "0");
        Partition("devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda1", "8:1");
        Disk("devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb", "8:16", "0");
        Partition("devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1", "8:17");
        Disk("devices/platform/soc/mmc0/mmc0:0001/block/mmcblk0", "179:0", "0");
        Partition("devices/platform/soc/mmc0/mmc0:0001/block/mmcblk0/mmcblk0p1", "179:1");
        // sdc is a SATA disk with its removable flag set to 1, standing for a card reader that is
        // not on USB.
        Disk("devices/pci0000:00/0000:00:1f.2/host3/target3:0:0/3:0:0:0/block/sdc", "8:32", "1");
        Partition("devices/pci0000:00/0000:00:1f.2/host3/target3:0:0/3:0:0:0/block/sdc/sdc1", "8:33");
        Disk("devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0", "11:0", "1");
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Disks get a removable file holding 0 or 1; partitions get a partition file and sit inside
    // their disk's folder.
    void Disk(const std::string& path, const std::string& numbers, const char* removable) {
        fs::create_directories(m_root / path);
        std::ofstream(m_root / path / "removable") << removable << "\n";
        Link(path, numbers);
    }
    void Partition(const std::string& path, const std::string& numbers) {
        fs::create_directories(m_root / path);
        std::ofstream(m_root / path / "partition") << "1\n";
        Link(path, numbers);
    }
    void Link(const std::string& path, const std::string& numbers) {
        fs::create_directories(m_root / "dev" / "block");
        // The target climbs two levels from dev/block back to m_root, then follows path.
        fs::create_symlink(fs::path("../..") / path, m_root / "dev" / "block" / numbers);
    }

    fs::path m_root;
};

// Expected: a partition under a USB or mmc path, or on a disk flagged removable, is Removable; sr0
// and a loop device are Optical; nfs4, cifs and fuse.sshfs are Network; tmpfs is Ram; overlay and
// a device with no sysfs entry are Fixed.
TEST_F(FakeSysfs, EachKindOfVolumeIsTold) {
    struct Case {
        const char* line;
        DriveType expected;
    } cases[] = {
        {"1 0 8:1 / / rw - ext4 /dev/sda1 rw", DriveType::Fixed},
        {"2 1 8:17 / /media/u/STICK rw - vfat /dev/sdb1 rw", DriveType::Removable},  // on USB
        {"3 1 179:1 / /media/u/CARD rw - exfat /dev/mmcblk0p1 rw", DriveType::Removable},  // SD card
        {"4 1 8:33 / /media/u/READER rw - vfat /dev/sdc1 rw", DriveType::Removable},  // removable flag
        {"5 1 11:0 / /media/cdrom rw - udf /dev/sr0 ro", DriveType::Optical},
        {"6 1 7:0 / /mnt/image rw - iso9660 /dev/loop0 ro", DriveType::Optical},
        {"7 1 0:50 / /mnt/share rw - nfs4 server:/export rw", DriveType::Network},
        {"8 1 0:51 / /mnt/smb rw - cifs //server/share rw", DriveType::Network},
        {"9 1 0:52 / /mnt/ssh rw - fuse.sshfs user@host: rw", DriveType::Network},
        {"10 1 0:23 / /run/user/1000 rw - tmpfs tmpfs rw", DriveType::Ram},
        {"11 1 0:99 / /merged rw - overlay overlay rw", DriveType::Fixed},
        {"12 1 8:99 / /mnt/unknown rw - ext4 /dev/sdz9 rw", DriveType::Fixed},  // no sysfs entry
    };
    for (const Case& c : cases) {
        // Each case is a single line with no line feed, which ParseMountInfo must still accept.
        const std::vector<MountEntry> mounts = ParseMountInfo(c.line);
        ASSERT_EQ(mounts.size(), 1u) << c.line;
        EXPECT_EQ(ClassifyMount(mounts[0], m_root.string()), c.expected) << c.line;
    }
}

TEST(Volumes, AFolderOnThisMachineIsOnALiveMountUntilItGoes) {
    const fs::path folder = fs::temp_directory_path() / ("ostrel-volume-" + std::to_string(getpid())) / "DCIM";
    fs::create_directories(folder);
    // A folder under the temp folder lies on some live mount of this machine, whichever it is.
    const std::string mountPoint = MountPointOf(folder.string());
    ASSERT_FALSE(mountPoint.empty());
    ASSERT_EQ(mountPoint[0], '/');
    const DriveType live = GetDriveType(mountPoint, folder.string());
    EXPECT_NE(live, DriveType::Gone);
    EXPECT_NE(live, DriveType::Unknown);

    // Gone is expected once the folder no longer lies on the remembered mount point.
    EXPECT_EQ(GetDriveType("/no/such/mount/point", folder.string()), DriveType::Gone)
        << "the folder now lies on another mount than the one remembered";
    fs::remove_all(folder.parent_path());
    // A removed folder also gives Gone, and MountPointOf a missing path gives an empty string.
    EXPECT_EQ(GetDriveType(mountPoint, folder.string()), DriveType::Gone);
    EXPECT_EQ(MountPointOf(folder.string()), "");

    // An empty mount point or folder gives Unknown rather than Gone.
    EXPECT_EQ(GetDriveType("", "/"), DriveType::Unknown);
    EXPECT_EQ(GetDriveType("/", ""), DriveType::Unknown);
}

}  // namespace
