// The pictures in docs/ against fresh ones: scripts/docs renders every picture with the built
// program into a temporary folder, and each committed picture must match its fresh twin. The
// setting of scripts/docs (offscreen, fixed fonts and locale) makes the rendering repeat exactly;
// a few pixels may still differ (a timing printed on a screen), a changed screen differs in many.
#include <QColor>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A pixel differs when a channel differs by more than this; a picture differs when more than
// one pixel in kMostDifferentPixelsPer differs. A button greyed out, a line of text changed or a
// control moved changes hundreds to thousands of pixels of a 320 x 544 screen.
constexpr int kChannelTolerance = 32;
constexpr long kMostDifferentPixelsPer = 2000;

// The pictures docs/pictures.txt lists.
std::vector<std::string> ListedPictures() {
    std::ifstream in(fs::path(JP_SOURCE_DIR) / "docs" / "pictures.txt");
    std::vector<std::string> pictures;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string picture;
        if (words >> picture && picture[0] != '#') pictures.push_back(picture);
    }
    return pictures;
}

struct TDifference {
    long pixels = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
};

TDifference Compare(const QImage& a, const QImage& b) {
    TDifference d;
    d.left = a.width();
    d.top = a.height();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q))});
            if (most <= kChannelTolerance) continue;
            ++d.pixels;
            d.left = std::min(d.left, x), d.top = std::min(d.top, y);
            d.right = std::max(d.right, x), d.bottom = std::max(d.bottom, y);
        }
    return d;
}

} // namespace

TEST(Pictures, EveryPictureInDocsIsListedAndFresh) {
    const fs::path docs = fs::path(JP_SOURCE_DIR) / "docs";
    const fs::path fresh = fs::temp_directory_path() / ("jp-pictures-" + std::to_string(::getpid()));
    fs::create_directories(fresh);
    const std::string command = "'" + (fs::path(JP_SOURCE_DIR) / "scripts" / "docs").string() + "' --exe '" +
                                JP_EXE + "' --into '" + fresh.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::vector<std::string> listed = ListedPictures();
    ASSERT_FALSE(listed.empty());
    for (const auto& entry : fs::directory_iterator(docs)) {
        if (entry.path().extension() != ".png") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end())
            << "not in docs/pictures.txt, so scripts/docs cannot make it again";
    }
    for (const std::string& name : listed) {
        SCOPED_TRACE(name);
        const QImage committed(QString::fromStdString((docs / name).string()));
        const QImage made(QString::fromStdString((fresh / name).string()));
        ASSERT_FALSE(committed.isNull()) << "docs/" << name << " is missing";
        ASSERT_FALSE(made.isNull());
        ASSERT_EQ(committed.size(), made.size()) << "docs/" << name << " is stale: run scripts/docs";
        const TDifference d = Compare(committed, made);
        EXPECT_LE(d.pixels, long{made.width()} * made.height() / kMostDifferentPixelsPer)
            << "docs/" << name << " is stale (pixels differ from (" << d.left << ", " << d.top << ") to ("
            << d.right << ", " << d.bottom << ")): run scripts/docs";
    }
    fs::remove_all(fresh);
}
