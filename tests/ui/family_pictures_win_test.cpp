// The seven family pictures as the selector's image list gets them: bitmap resources loaded as
// DIB sections and added to a 32-bit image list.

#include "platform/os/unique_handle_win.hpp"
#include "res/picture_ids.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int PictureCount = 7;
constexpr int OpaqueSlot = 5;

UniqueHbitmap LoadPicture(int slot) {
    return UniqueHbitmap(static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr),
                                                         MAKEINTRESOURCEW(IDB_FAMILY_FIRST + slot),
                                                         IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

// The picture's pixels as 0xAARRGGBB, top row first.
std::vector<std::uint32_t> PixelsOf(HBITMAP bitmap) {
    DIBSECTION dib{};
    if (GetObjectW(bitmap, sizeof dib, &dib) != sizeof dib || dib.dsBm.bmBits == nullptr) return {};
    const auto* bits = static_cast<const std::uint32_t*>(dib.dsBm.bmBits);
    const int width = dib.dsBm.bmWidth;
    const int height = dib.dsBm.bmHeight;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    // A positive height is a bottom-up DIB.
    const bool bottomUp = dib.dsBmih.biHeight > 0;
    for (int y = 0; y < height; ++y) {
        const int source = bottomUp ? height - 1 - y : y;
        for (int x = 0; x < width; ++x) pixels[y * width + x] = bits[source * width + x];
    }
    return pixels;
}

TEST(FamilyPictures, AreSixteenSquare32BitWithStraightAlpha) {
    for (int slot = 0; slot < PictureCount; ++slot) {
        SCOPED_TRACE(slot);
        const UniqueHbitmap picture = LoadPicture(slot);
        ASSERT_TRUE(picture) << "bitmap " << IDB_FAMILY_FIRST + slot << " missing";
        DIBSECTION dib{};
        ASSERT_EQ(GetObjectW(picture.get(), sizeof dib, &dib), static_cast<int>(sizeof dib));
        EXPECT_EQ(dib.dsBm.bmWidth, 16);
        EXPECT_EQ(dib.dsBm.bmHeight, 16);
        EXPECT_EQ(dib.dsBm.bmBitsPixel, 32);

        int clear = 0, solid = 0, soft = 0, aboveAlpha = 0;
        for (const std::uint32_t pixel : PixelsOf(picture.get())) {
            const std::uint32_t alpha = pixel >> 24;
            if (alpha == 0) ++clear;
            else if (alpha == 255) ++solid;
            else ++soft;
            for (const int shift : {0, 8, 16}) aboveAlpha += ((pixel >> shift) & 0xFF) > alpha;
        }
        EXPECT_GT(solid, 0);
        if (slot == OpaqueSlot) {
            EXPECT_EQ(clear + soft, 0) << "this slot fills its whole square";
        } else {
            EXPECT_GT(clear, 0) << "transparent background";
            EXPECT_GT(soft, 0) << "anti-aliased edges";
            // Premultiplied bits never hold a colour above their alpha; straight ones do at the
            // soft edges of any glyph that is not black.
            EXPECT_GT(aboveAlpha, 0) << "colours are not premultiplied";
        }
    }
}

TEST(FamilyPictures, FillAnImageListOfSeven) {
    const UniqueHimagelist list(ImageList_Create(16, 16, ILC_COLOR32, PictureCount, 0));
    ASSERT_TRUE(list);
    for (int slot = 0; slot < PictureCount; ++slot) {
        const UniqueHbitmap picture = LoadPicture(slot);
        ASSERT_TRUE(picture);
        EXPECT_EQ(ImageList_Add(list.get(), picture.get(), nullptr), slot);
    }
    EXPECT_EQ(ImageList_GetImageCount(list.get()), PictureCount);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list.get(), &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
}

// A 16 x 16 top-down 32-bit DIB section; its pixels are 0xAARRGGBB, top row first.
UniqueHbitmap MakeDib(std::uint32_t** pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueHbitmap dib(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    *pixels = static_cast<std::uint32_t*>(bits);
    return dib;
}

// Image `slot` of `list` drawn with ILD_NORMAL on a plain background 0x00RRGGBB.
std::vector<std::uint32_t> DrawOn(HIMAGELIST list, int slot, std::uint32_t background) {
    std::uint32_t* pixels = nullptr;
    const UniqueHbitmap canvas = MakeDib(&pixels);
    if (!canvas) return {};
    std::fill(pixels, pixels + 256, background);
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, canvas.get());
    const bool drawn = ImageList_Draw(list, slot, dc, 0, 0, ILD_NORMAL);
    GdiFlush();
    SelectObject(dc, previous);
    DeleteDC(dc);
    if (!drawn) return {};
    return std::vector<std::uint32_t>(pixels, pixels + 256);
}

// Largest difference of a colour channel between `drawn` and `source` (straight alpha) blended
// over `background`.
int WorstStraightBlendError(const std::vector<std::uint32_t>& source, const std::vector<std::uint32_t>& drawn,
                            std::uint32_t background) {
    int worst = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const int alpha = static_cast<int>(source[i] >> 24);
        for (const int shift : {0, 8, 16}) {
            const int colour = static_cast<int>((source[i] >> shift) & 0xFF);
            const int under = static_cast<int>((background >> shift) & 0xFF);
            const int expected = (colour * alpha + under * (255 - alpha) + 127) / 255;
            worst = std::max(worst, std::abs(static_cast<int>((drawn[i] >> shift) & 0xFF) - expected));
        }
    }
    return worst;
}

// What the pictures' format rests on: the 32-bit image list reads a DIB's alpha as straight.
// Half-transparent white on black comes out mid grey; read as premultiplied it would stay white.
TEST(FamilyPictures, ImageListTakesStraightAlpha) {
    std::uint32_t* pixels = nullptr;
    const UniqueHbitmap probe = MakeDib(&pixels);
    ASSERT_TRUE(probe);
    std::fill(pixels, pixels + 256, 0x80FFFFFFu);
    const UniqueHimagelist list(ImageList_Create(16, 16, ILC_COLOR32, 1, 0));
    ASSERT_TRUE(list);
    ASSERT_EQ(ImageList_Add(list.get(), probe.get(), nullptr), 0);
    const std::vector<std::uint32_t> drawn = DrawOn(list.get(), 0, 0x000000);
    ASSERT_EQ(drawn.size(), 256u);
    for (const int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((drawn[0] >> shift) & 0xFF), 128, 3);
}

// Each picture drawn through the image list on black and on white: colour * alpha +
// background * (1 - alpha), the alpha intact from resource to screen.
TEST(FamilyPictures, DrawWithTheirSoftEdges) {
    const UniqueHimagelist list(ImageList_Create(16, 16, ILC_COLOR32, PictureCount, 0));
    ASSERT_TRUE(list);
    std::vector<std::vector<std::uint32_t>> sources;
    for (int slot = 0; slot < PictureCount; ++slot) {
        const UniqueHbitmap picture = LoadPicture(slot);
        ASSERT_TRUE(picture);
        sources.push_back(PixelsOf(picture.get()));
        ASSERT_EQ(ImageList_Add(list.get(), picture.get(), nullptr), slot);
    }
    for (const std::uint32_t background : {0x000000u, 0xFFFFFFu}) {
        for (int slot = 0; slot < PictureCount; ++slot) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << " on " << std::hex << background);
            const std::vector<std::uint32_t> drawn = DrawOn(list.get(), slot, background);
            ASSERT_EQ(drawn.size(), 256u);
            EXPECT_LE(WorstStraightBlendError(sources[slot], drawn, background), 3);
        }
    }
}

}  // namespace
