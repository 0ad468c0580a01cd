// The printing layer on Cairo and Pango: PDF and PostScript pages whose
// device units are printer pixels, fonts found through fontconfig.
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "device.h"

namespace inkwell {
namespace {

// Windows face names and Tk's named fonts, with the generic family of the
// same metrics class to fall back to.
struct FaceFallback {
  const char* face;
  const char* generic;
};
// FontFamilyFor matches each entry against the lower-cased face name as a whole. Only the faces
// listed here gain a generic family; any other face passes through unchanged.
constexpr FaceFallback kFallbacks[] = {
    {"terminal", "monospace"},
    {"courier new", "monospace"},
    {"courier", "monospace"},
    {"fixedsys", "monospace"},
    {"lucida console", "monospace"},
    {"consolas", "monospace"},
    {"system", "sans-serif"},
    {"tkfixedfont", "monospace"},
    {"fixed", "monospace"},
    {"arial", "sans-serif"},
    {"helvetica", "sans-serif"},
    {"ms sans serif", "sans-serif"},
    {"tahoma", "sans-serif"},
    {"verdana", "sans-serif"},
    {"segoe ui", "sans-serif"},
    {"tkdefaultfont", "sans-serif"},
    {"tktextfont", "sans-serif"},
    {"tkheadingfont", "sans-serif"},
    {"tkcaptionfont", "sans-serif"},
    {"tkmenufont", "sans-serif"},
    {"tksmallcaptionfont", "sans-serif"},
    {"tkiconfont", "sans-serif"},
    {"tktooltipfont", "sans-serif"},
    {"times new roman", "serif"},
    {"times", "serif"},
    {"ms serif", "serif"},
    {"georgia", "serif"},
};

// A copy of the text with each byte lower-cased through std::tolower. The cast to unsigned char
// keeps bytes above 0x7F from reaching it as negative values.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Owns a Pango font description and one layout made from it. CreateFont builds it, and every
// measuring or drawing call reaches the layout through LayoutFor, so text set while measuring is
// reused when drawing.
class CairoFont : public DeviceFont {
 public:
  // Takes ownership of desc, which the destructor frees. Underline and strike-out are set as
  // layout attributes, so they apply to every text later set on the layout.
  CairoFont(PangoContext* context, PangoFontDescription* desc, const FontSpec& spec) : desc_(desc) {
    layout_ = pango_layout_new(context);
    pango_layout_set_font_description(layout_, desc_);
    if (spec.underline || spec.strikeout) {
      PangoAttrList* attrs = pango_attr_list_new();
      if (spec.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
      if (spec.strikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
      pango_layout_set_attributes(layout_, attrs);
      // The layout holds its own reference to the list, so this one is dropped.
      pango_attr_list_unref(attrs);
    }
    PangoFontMetrics* metrics = pango_context_get_metrics(context, desc_, nullptr);
    // The approximate character width comes in Pango units; integer division by PANGO_SCALE
    // truncates it to whole device units.
    averageWidth_ = pango_font_metrics_get_approximate_char_width(metrics) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
  }
  ~CairoFont() override {
    g_object_unref(layout_);
    pango_font_description_free(desc_);
  }
  CairoFont(const CairoFont&) = delete;
  CairoFont& operator=(const CairoFont&) = delete;

  // The layout holding `text`; laying out again only when the text changed,
  // since a line is usually measured and then drawn.
  PangoLayout* LayoutFor(std::string_view text) const {
    if (!hasText_ || text != text_) {
      text_.assign(text);
      hasText_ = true;
      pango_layout_set_text(layout_, text_.data(), static_cast<int>(text_.size()));
    }
    return layout_;
  }
  int averageWidth() const { return averageWidth_; }

 private:
  PangoFontDescription* desc_;
  PangoLayout* layout_;
  // These fields are mutable because LayoutFor is const yet caches the text last set. hasText_
  // makes the first call set the text even when that text is empty.
  mutable std::string text_;
  mutable bool hasText_ = false;
  int averageWidth_ = 0;
};

// Converts Pango units to device units, rounded to the nearest: with PANGO_SCALE at 1024, 1536
// units are 1.5, which rounds to 2.
int RoundUnits(double pangoUnits) { return static_cast<int>(std::lround(pangoUnits / PANGO_SCALE)); }

// Draws onto a PDF or PostScript surface sized in points, while callers work in printer pixels.
// The context is scaled by 72/dpi, so at 300 dpi one device unit is 0.24 points. Fonts, measuring
// and drawing all share this one Cairo context and the Pango context made from it.
class CairoDevice : public PrintDevice {
 public:
  CairoDevice(const std::string& path, SurfaceKind kind, PageSize page, int dpi)
      : path_(path), kind_(kind), page_(page), dpi_(dpi) {
    // Converts millimetres to points at 72 to the inch: a width of 210 mm gives about 595.3
    // points.
    double widthPoints = page.widthMillimetres / 25.4 * 72.0;
    double heightPoints = page.heightMillimetres / 25.4 * 72.0;
    surface_ = kind == SurfaceKind::Pdf ? cairo_pdf_surface_create(path.c_str(), widthPoints, heightPoints)
                                        : cairo_ps_surface_create(path.c_str(), widthPoints, heightPoints);
    cr_ = cairo_create(surface_);
    // Fonts are sized in user units; the context is made before the scale so
    // that Pango does not apply it a second time.
    context_ = pango_cairo_create_context(cr_);
    // At 600 dpi each unit becomes 0.12 points, so a page 210 mm wide is about 4960 units across.
    cairo_scale(cr_, 72.0 / dpi, 72.0 / dpi);
    // Unhinted metrics: text widths scale linearly, so a line measures the same on every page.
    cairo_font_options_t* fontOptions = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fontOptions, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_, fontOptions);
    cairo_font_options_destroy(fontOptions);
  }
  // Releases the objects in reverse order of creation.
  ~CairoDevice() override {
    g_object_unref(context_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  CairoDevice(const CairoDevice&) = delete;
  CairoDevice& operator=(const CairoDevice&) = delete;

  DeviceMetrics Measure() const override {
    DeviceMetrics m;
    // The count is floored so the page never claims a pixel it lacks: 210 mm at 300 dpi is 2480.3,
    // so it reports 2480 pixels.
    m.pixelsX = static_cast<float>(std::floor(page_.widthMillimetres / 25.4 * dpi_));
    m.pixelsY = static_cast<float>(std::floor(page_.heightMillimetres / 25.4 * dpi_));
    m.millimetresX = static_cast<float>(page_.widthMillimetres);
    m.millimetresY = static_cast<float>(page_.heightMillimetres);
    m.dpiX = m.dpiY = static_cast<float>(dpi_);
    // The inches follow the floored pixel counts, not the paper size, so they can fall slightly
    // short of it.
    m.inchesX = m.pixelsX / m.dpiX;
    m.inchesY = m.pixelsY / m.dpiY;
    m.aspect = m.dpiX / m.dpiY;
    return m;
  }

  // Sets the document title, as PDF metadata or as a DSC Title comment for PostScript; it draws
  // nothing on the pages.
  void StartDocument(std::string_view name) override {
    std::string title(name);
    if (kind_ == SurfaceKind::Pdf) {
      cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
    } else {
      std::string comment = "%%Title: " + title;
      cairo_ps_surface_dsc_comment(surface_, comment.c_str());
    }
  }
  void StartPage() override {}
  // Showing the page also starts the next one in Cairo, so StartPage has nothing to do.
  void EndPage() override { cairo_show_page(cr_); }
  // Finishing the surface completes the file. Any Cairo error is returned as its text, and an
  // empty string means success.
  std::string EndDocument() override {
    cairo_surface_finish(surface_);
    cairo_status_t status = cairo_surface_status(surface_);
    if (status != CAIRO_STATUS_SUCCESS) return cairo_status_to_string(status);
    return {};
  }

  // Builds a Pango description from the spec and turns its height into an absolute size in device
  // units. The returned CairoFont owns the description.
  std::unique_ptr<DeviceFont> CreateFont(const FontSpec& spec) override {
    PangoFontDescription* desc = pango_font_description_new();
    std::string family = FontFamilyFor(spec.face);
    pango_font_description_set_family(desc, family.c_str());
    // Pango weights run from 100 to 1000, so a weight of 0 or less becomes 100.
    pango_font_description_set_weight(desc, static_cast<PangoWeight>(std::clamp(spec.weight, 100, 1000)));
    pango_font_description_set_style(desc, spec.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    int height = spec.height;
    // The device's default size: a 10 point cell.
    if (height == 0) height = static_cast<int>(10.0 * dpi_ / 72.0 + 0.5);
    // A negative height is the em size itself, taken by its magnitude.
    double emPixels = std::fabs(static_cast<double>(height));
    if (height > 0) {
      // A positive height is the whole cell (ascent plus descent): find the em size giving it.
      constexpr int kProbe = 1000;
      pango_font_description_set_absolute_size(desc, kProbe * PANGO_SCALE);
      PangoFontMetrics* metrics = pango_context_get_metrics(context_, desc, nullptr);
      double cell = (pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
                    static_cast<double>(PANGO_SCALE);
      pango_font_metrics_unref(metrics);
      // The em scales linearly with the cell. If the probe's cell is 1150 units, a height of 46
      // gives 46 × 1000 / 1150 = 40 units of em. A cell of 0 leaves the height as the em.
      if (cell > 0) emPixels = static_cast<double>(height) * kProbe / cell;
    }
    // Pango keeps sizes as ints of 1/1024 units; a font no page holds is held to a million pixels.
    emPixels = std::clamp(emPixels, 1.0, 1e6);
    // The size is set in Pango units; the million-pixel cap keeps 1e6 × PANGO_SCALE within an int.
    pango_font_description_set_absolute_size(desc, emPixels * PANGO_SCALE);
    return std::make_unique<CairoFont>(context_, desc, spec);
  }

  // Answers the logical width and height of the laid-out text, rounded to device units.
  Size MeasureText(const DeviceFont& font, std::string_view text) override {
    PangoLayout* layout = static_cast<const CairoFont&>(font).LayoutFor(text);
    int width = 0, height = 0;
    pango_layout_get_size(layout, &width, &height);
    return {RoundUnits(width), RoundUnits(height)};
  }

  // Answers one entry per character start, as the lead byte gives it. Each entry is the widest
  // cluster right edge reached at that byte, so callers can find where text must be cut.
  std::vector<int> PrefixWidths(const DeviceFont& font, std::string_view text) override {
    PangoLayout* layout = static_cast<const CairoFont&>(font).LayoutFor(text);
    // The right edge of every cluster, by the byte where the cluster starts.
    std::vector<std::pair<int, int>> clusters;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
      PangoRectangle logical;
      pango_layout_iter_get_cluster_extents(iter, nullptr, &logical);
      clusters.emplace_back(pango_layout_iter_get_index(iter),
                            RoundUnits(static_cast<double>(logical.x) + logical.width));
    } while (pango_layout_iter_next_cluster(iter));
    pango_layout_iter_free(iter);
    // The clusters are sorted by byte index so the walk below meets them in text order, whatever
    // order the iterator gave.
    std::sort(clusters.begin(), clusters.end());

    std::vector<int> widths;
    size_t cluster = 0;
    int lastWidth = 0;
    for (size_t i = 0; i < text.size();) {
      while (cluster + 1 < clusters.size() && clusters[cluster + 1].first <= static_cast<int>(i)) ++cluster;
      if (!clusters.empty() && clusters[cluster].first <= static_cast<int>(i))
        lastWidth = std::max(lastWidth, clusters[cluster].second);
      widths.push_back(lastWidth);
      unsigned char lead = static_cast<unsigned char>(text[i]);
      // Takes the character length from the UTF-8 lead byte: 0xE2 gives 3, and a stray
      // continuation byte (0x80 to 0xBF) counts as 1.
      size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      i += length;
    }
    return widths;
  }

  int AverageCharWidth(const DeviceFont& font) override { return static_cast<const CairoFont&>(font).averageWidth(); }

  // Draws the layout with its top-left at x,y, inside clip. The save and restore keep the clip and
  // the colour from reaching later drawing.
  void DrawText(const DeviceFont& font, const Rect& clip, int x, int y, std::string_view text, unsigned rgb) override {
    PangoLayout* layout = static_cast<const CairoFont&>(font).LayoutFor(text);
    cairo_save(cr_);
    cairo_rectangle(cr_, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    cairo_clip(cr_);
    SetColour(rgb);
    cairo_move_to(cr_, x, y);
    pango_cairo_show_layout(cr_, layout);
    cairo_restore(cr_);
  }

  // Exposes the scaled context, so callers draw in device units.
  cairo_t* CairoContext() override { return cr_; }

  void DrawLine(int x0, int y0, int x1, int y1, unsigned rgb) override {
    cairo_save(cr_);
    SetColour(rgb);
    cairo_set_line_width(cr_, 1.0);
    // Centred on the pixel row, so the line covers exactly one pixel.
    cairo_move_to(cr_, x0, y0 + 0.5);
    cairo_line_to(cr_, x1, y1 + 0.5);
    cairo_stroke(cr_);
    cairo_restore(cr_);
  }

  bool CanStretchBitmaps() const override { return true; }

  // Draws a width × height picture, given row by row as 0xRRGGBB values, stretched to fill dest.
  // An empty size or too few values draws nothing.
  void DrawImage(const Rect& dest, int width, int height, const std::vector<unsigned>& rgb) override {
    if (width < 1 || height < 1 || rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(image);
      return;
    }
    // Cairo needs a flush before the pixel data is written directly, and a mark-dirty after it.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
      // RGB24 keeps each pixel in a native 32-bit word with the top byte unused, so the masked
      // 0xRRGGBB value is stored as it stands.
      for (int x = 0; x < width; ++x) row[x] = rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + x] & 0xFFFFFF;
    }
    cairo_surface_mark_dirty(image);
    cairo_save(cr_);
    cairo_translate(cr_, dest.left, dest.top);
    // Stretches the image to the destination: a 100-pixel-wide image drawn into a rect 300 units
    // wide is scaled by 3.
    cairo_scale(cr_, static_cast<double>(dest.right - dest.left) / width,
                static_cast<double>(dest.bottom - dest.top) / height);
    cairo_set_source_surface(cr_, image, 0, 0);
    // Reduced pictures keep their exact colours: no smoothing between pixels.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr_, 0, 0, width, height);
    cairo_fill(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(image);
  }

 private:
  // Splits 0xRRGGBB into the 0 to 1 components Cairo takes: 0xFF8000 gives 1, about 0.502, and 0.
  void SetColour(unsigned rgb) {
    cairo_set_source_rgb(cr_, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  }

  std::string path_;
  SurfaceKind kind_;
  PageSize page_;
  int dpi_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoContext* context_ = nullptr;
};

}  // namespace

// Appends the generic family after a comma when the face is listed, so Pango tries the named face
// first and the generic one after it. The face keeps its original case.
std::string FontFamilyFor(std::string_view face) {
  std::string lower = Lower(face);
  for (const FaceFallback& fallback : kFallbacks) {
    if (lower == fallback.face) return std::string(face) + "," + fallback.generic;
  }
  return std::string(face);
}

// The returned device owns the file's surface; the file is complete only after EndDocument.
std::unique_ptr<PrintDevice> CreateFileDevice(const std::string& path, SurfaceKind kind, PageSize page, int dpi) {
  return std::make_unique<CairoDevice>(path, kind, page, dpi);
}

}  // namespace inkwell
