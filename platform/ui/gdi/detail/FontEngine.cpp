#include "platform/ui/gdi/detail/FontEngine.h"

#include "platform/Lifelong.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace plat::gdi {

namespace {

constexpr int64_t kMaxTextPixels = 64LL * 1024 * 1024;

std::string Lower(const char *s) {
    std::string out;
    for (; *s; ++s)
        out.push_back(static_cast<char>(*s >= 'A' && *s <= 'Z' ? *s - 'A' + 'a' : *s));
    return out;
}

// The family asked of fontconfig for a face name of the system.
std::string FamilyFor(const LOGFONT &lf) {
    std::string name = Lower(lf.lfFaceName);
    static const std::map<std::string, std::string> kMap = {
        {"", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"tahoma", "Liberation Sans"},
        {"ms shell dlg", "Liberation Sans"},
        {"ms shell dlg 2", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"microsoft sans serif", "Liberation Sans"},
        {"segoe ui", "Liberation Sans"},
        {"verdana", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"system", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
        {"fixedsys", "Liberation Mono"},
        {"simsun", "WenQuanYi Micro Hei"},
        {"nsimsun", "WenQuanYi Micro Hei"},
        {"simhei", "WenQuanYi Micro Hei"},
        {"microsoft yahei", "WenQuanYi Micro Hei"},
        {"宋体", "WenQuanYi Micro Hei"},
        {"新宋体", "WenQuanYi Micro Hei"},
        {"黑体", "WenQuanYi Micro Hei"},
        {"微软雅黑", "WenQuanYi Micro Hei"},
    };
    auto it = kMap.find(name);
    if (it != kMap.end()) return it->second;
    if (lf.lfCharSet == GB2312_CHARSET || lf.lfCharSet == CHINESEBIG5_CHARSET)
        return "WenQuanYi Micro Hei";
    return lf.lfFaceName;
}

struct FontFile {
    std::string path;
    int index = 0;
    bool operator<(const FontFile &o) const {
        return std::tie(path, index) < std::tie(o.path, o.index);
    }
};

bool Match(const std::string &family, bool bold, bool italic, const char *lang, FontFile &out) {
    FcPattern *pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    if (lang) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8 *>(lang));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8 *file = nullptr;
    int index = 0;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        out.path = reinterpret_cast<const char *>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        out.index = index;
    }
    FcPatternDestroy(match);
    return ok;
}

struct Glyph {
    int advance = 0;
    bool rendered = false;
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<uint8_t> coverage;
};

// One face at one size, with its glyph cache.
struct SizedFace {
    FT_Face face = nullptr;
    bool emboldenSynth = false;
    bool obliqueSynth = false;
    std::map<std::pair<char32_t, bool>, Glyph> glyphs;
    ~SizedFace() {
        if (face) FT_Done_Face(face);
    }
};

struct Font {
    std::unique_ptr<SizedFace> primary;
    std::unique_ptr<SizedFace> fallback;
    FontMetrics metrics;
};

using FontKey = std::tuple<std::string, LONG, LONG, bool, bool, BYTE>;

class Engine;
Engine &TheEngine();

class Engine {
public:
    std::mutex lock;

    Font *Get(const LOGFONT &lf) {
        if (!Init()) return nullptr;
        bool bold = lf.lfWeight >= FW_SEMIBOLD;
        bool italic = lf.lfItalic != 0;
        FontKey key{FamilyFor(lf), lf.lfHeight, lf.lfWidth, bold, italic, lf.lfCharSet};
        auto it = m_fonts.find(key);
        if (it != m_fonts.end()) {
            // Glyph caches are trimmed here, between operations, never while a text is laid out.
            for (SizedFace *sf : {it->second->primary.get(), it->second->fallback.get()})
                if (sf && sf->glyphs.size() > 4096) sf->glyphs.clear();
            return it->second.get();
        }
        if (m_fonts.size() >= 64) m_fonts.clear();
        auto font = Make(lf, std::get<0>(key), bold, italic);
        Font *raw = font.get();
        if (font) m_fonts.emplace(key, std::move(font));
        return raw;
    }

    const Glyph *GlyphOf(Font &font, char32_t ch, bool mono) {
        SizedFace *sf = font.primary.get();
        FT_UInt index = FT_Get_Char_Index(sf->face, ch);
        if (index == 0 && font.fallback) {
            FT_UInt other = FT_Get_Char_Index(font.fallback->face, ch);
            if (other) {
                sf = font.fallback.get();
                index = other;
            }
        }
        auto key = std::make_pair(ch, mono);
        auto it = sf->glyphs.find(key);
        if (it != sf->glyphs.end()) return &it->second;
        Glyph g;
        // Advances come from the default hinting for either kind of target, so that measuring
        // and drawing agree whatever the surface.
        if (FT_Load_Glyph(sf->face, index, FT_LOAD_DEFAULT) == 0) {
            if (sf->emboldenSynth) FT_GlyphSlot_Embolden(sf->face->glyph);
            g.advance = static_cast<int>((sf->face->glyph->advance.x + 32) >> 6);
        }
        FT_Int32 flags = mono ? (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) : FT_LOAD_TARGET_LIGHT;
        if (FT_Load_Glyph(sf->face, index, flags) == 0) {
            FT_GlyphSlot slot = sf->face->glyph;
            if (sf->obliqueSynth) FT_GlyphSlot_Oblique(slot);
            if (sf->emboldenSynth) FT_GlyphSlot_Embolden(slot);
            if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap &bm = slot->bitmap;
                g.rendered = true;
                g.left = slot->bitmap_left;
                g.top = slot->bitmap_top;
                g.width = static_cast<int>(bm.width);
                g.rows = static_cast<int>(bm.rows);
                g.coverage.assign(static_cast<size_t>(g.width) * g.rows, 0);
                for (int y = 0; y < g.rows; ++y) {
                    const uint8_t *row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
                    for (int x = 0; x < g.width; ++x) {
                        uint8_t v;
                        if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                            v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                        else
                            v = row[x];
                        g.coverage[static_cast<size_t>(y) * g.width + x] = v;
                    }
                }
            }
        }
        return &sf->glyphs.emplace(key, std::move(g)).first->second;
    }

private:
    bool Init() {
        if (m_tried) return m_library != nullptr && !m_finished;
        m_tried = true;
        if (!FcInit()) return false;
        // fontconfig's configuration is released at exit, so that leak checkers see none of it.
        std::atexit([] {
            Engine &e = TheEngine();
            std::lock_guard<std::mutex> guard(e.lock);
            e.m_finished = true;
            FcFini();
        });
        if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
        return m_library != nullptr;
    }

    std::unique_ptr<SizedFace> Open(const FontFile &file) {
        auto sf = std::make_unique<SizedFace>();
        if (FT_New_Face(m_library, file.path.c_str(), file.index, &sf->face) != 0) {
            sf->face = nullptr;
            return nullptr;
        }
        return sf;
    }

    std::unique_ptr<Font> Make(const LOGFONT &lf, const std::string &family, bool bold,
                               bool italic) {
        FontFile file, cjk;
        if (!Match(family, bold, italic, nullptr, file)) return nullptr;
        auto font = std::make_unique<Font>();
        font->primary = Open(file);
        if (!font->primary) return nullptr;
        if (Match("WenQuanYi Micro Hei", bold, false, nullptr, cjk) && cjk.path != file.path)
            font->fallback = Open(cjk);
        FT_Face face = font->primary->face;
        font->primary->emboldenSynth = bold && !(face->style_flags & FT_STYLE_FLAG_BOLD);
        font->primary->obliqueSynth = italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
        if (font->fallback) font->fallback->emboldenSynth = bold;

        // Vertical metrics in font units: the Windows ascent and descent when the font has them.
        double upem = face->units_per_EM ? face->units_per_EM : 2048;
        double asc = face->ascender, desc = -face->descender, avg = 0;
        int lineGap = 0;
        if (auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
            if (os2->usWinAscent + os2->usWinDescent > 0) {
                asc = os2->usWinAscent;
                desc = os2->usWinDescent;
            }
            avg = os2->xAvgCharWidth;
            lineGap = os2->sTypoLineGap;
        }
        if (asc + desc <= 0) {
            asc = upem * 0.9;
            desc = upem * 0.2;
        }
        // The em height in pixels.
        double em;
        if (lf.lfHeight < 0)
            em = -double(lf.lfHeight);
        else if (lf.lfHeight > 0)
            em = lf.lfHeight * upem / (asc + desc);
        else
            em = 16 * upem / (asc + desc);
        em = std::clamp(em, 1.0, 2048.0);
        double naturalAvg = avg > 0 ? avg * em / upem : em * 0.5;
        double emX = em;
        if (lf.lfWidth > 0) emX = std::clamp(em * lf.lfWidth / naturalAvg, 1.0, 8192.0);
        auto setSize = [&](FT_Face f) {
            FT_Set_Char_Size(f, static_cast<FT_F26Dot6>(emX * 64), static_cast<FT_F26Dot6>(em * 64),
                             72, 72);
        };
        setSize(face);
        if (font->fallback) setSize(font->fallback->face);

        FontMetrics &m = font->metrics;
        m.ascent = static_cast<int>(std::lround(asc * em / upem));
        m.descent = static_cast<int>(std::lround(desc * em / upem));
        if (lf.lfHeight > 0) m.descent = std::max(0, static_cast<int>(lf.lfHeight) - m.ascent);
        m.height = m.ascent + m.descent;
        m.internalLeading = std::max(0, m.height - static_cast<int>(std::lround(em)));
        m.externalLeading = std::max(0, static_cast<int>(std::lround(lineGap * em / upem)));
        m.aveCharWidth = std::max(1, static_cast<int>(std::lround(naturalAvg * emX / em)));
        m.maxCharWidth = std::max(
            m.aveCharWidth, static_cast<int>(std::lround(face->max_advance_width * emX / upem)));
        m.underlinePos =
            std::max(1, static_cast<int>(std::lround(-face->underline_position * em / upem)));
        m.lineThickness =
            std::max(1, static_cast<int>(std::lround(face->underline_thickness * em / upem)));
        m.fixedPitch = FT_IS_FIXED_WIDTH(face) != 0;
        m.family = face->family_name ? face->family_name : family;
        return font;
    }

    bool m_tried = false;
    bool m_finished = false;
    FT_Library m_library = nullptr;
    std::map<FontKey, std::unique_ptr<Font>> m_fonts;
};

Engine &TheEngine() {
    return plat::Lifelong<Engine>();
}

} // namespace

void DecodeUtf8(const std::string &text, std::vector<char32_t> &chars,
                std::vector<size_t> &offsets) {
    chars.clear();
    offsets.clear();
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + len <= text.size();
        for (size_t k = 1; ok && k < len; ++k) {
            auto n = static_cast<unsigned char>(text[i + k]);
            ok = (n & 0xC0) == 0x80;
            c = (c << 6) | (n & 0x3F);
        }
        offsets.push_back(i);
        if (!ok) {
            chars.push_back(0xFFFD);
            ++i;
        } else {
            chars.push_back(c);
            i += len;
        }
    }
}

bool GetFontMetrics(const LOGFONT &font, FontMetrics &out) {
    Engine &e = TheEngine();
    std::lock_guard<std::mutex> guard(e.lock);
    Font *f = e.Get(font);
    if (!f) return false;
    out = f->metrics;
    return true;
}

bool MeasureText(const LOGFONT &font, const std::string &text, std::vector<int> &advances) {
    std::vector<char32_t> chars;
    std::vector<size_t> offsets;
    DecodeUtf8(text, chars, offsets);
    Engine &e = TheEngine();
    std::lock_guard<std::mutex> guard(e.lock);
    Font *f = e.Get(font);
    if (!f) return false;
    advances.clear();
    for (char32_t c : chars)
        advances.push_back(e.GlyphOf(*f, c, false)->advance);
    return true;
}

bool RenderText(const LOGFONT &font, const std::string &text, bool mono, TextMask &out) {
    std::vector<char32_t> chars;
    std::vector<size_t> offsets;
    DecodeUtf8(text, chars, offsets);
    Engine &e = TheEngine();
    std::lock_guard<std::mutex> guard(e.lock);
    Font *f = e.Get(font);
    if (!f) return false;
    const FontMetrics &m = f->metrics;
    struct Placed {
        const Glyph *g;
        int x;
    };
    std::vector<Placed> placed;
    int pen = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = m.height;
    for (char32_t c : chars) {
        const Glyph *g = e.GlyphOf(*f, c, mono);
        placed.push_back({g, pen});
        if (g->rendered && g->width > 0 && g->rows > 0) {
            minX = std::min(minX, pen + g->left);
            maxX = std::max(maxX, pen + g->left + g->width);
            minY = std::min(minY, m.ascent - g->top);
            maxY = std::max(maxY, m.ascent - g->top + g->rows);
        }
        pen += g->advance;
    }
    maxX = std::max(maxX, pen);
    out.advance = pen;
    out.originX = -minX;
    out.originY = -minY;
    out.width = maxX - minX;
    out.height = maxY - minY;
    // A text picture larger than any surface the layer makes is refused, not allocated.
    if (int64_t(out.width) * out.height > kMaxTextPixels) return false;
    out.coverage.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    for (const Placed &p : placed) {
        const Glyph *g = p.g;
        int x0 = out.originX + p.x + g->left;
        int y0 = out.originY + m.ascent - g->top;
        for (int y = 0; y < g->rows; ++y)
            for (int x = 0; x < g->width; ++x) {
                uint8_t v = g->coverage[static_cast<size_t>(y) * g->width + x];
                uint8_t &dst = out.coverage[static_cast<size_t>(y0 + y) * out.width + x0 + x];
                dst = std::max(dst, v);
            }
    }
    auto bar = [&](int top, int thickness) {
        for (int y = top; y < top + thickness; ++y) {
            int row = out.originY + y;
            if (row < 0 || row >= out.height) continue;
            for (int x = 0; x < pen; ++x)
                out.coverage[static_cast<size_t>(row) * out.width + out.originX + x] = 255;
        }
    };
    if (font.lfUnderline)
        bar(std::min(m.height - 1, m.ascent + m.underlinePos - 1), m.lineThickness);
    if (font.lfStrikeOut) bar(m.ascent - m.ascent / 3, m.lineThickness);
    return true;
}

} // namespace plat::gdi
