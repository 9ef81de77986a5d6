/*
 * Draws an Invoice onto A4 PDF pages with cairo and returns the PDF bytes held in memory.
 * RenderInvoicePdf takes a process-wide mutex and gets the FreeType-backed face from a cache keyed
 * by font file. It points a cairo PDF surface at a local string through AppendToString. PageWriter
 * keeps the current baseline and moves it down; when it reports Full, a new page starts and
 * LineHeader repeats the column headings. The context is destroyed before the surface is finished,
 * and only then has all output reached the string.
 */
#include "standin/invoice_pdf.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <mutex>

namespace dazizud::standin {
namespace {

constexpr double kPageWidth = 595.0;  // A4 in points
constexpr double kPageHeight = 842.0;
constexpr double kMargin = 50.0;
// Distance between baselines; every Next call moves down by a multiple of it.
constexpr double kLineHeight = 16.0;

struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Fonts stay loaded for the life of the process: cairo may keep a face in its caches after
// its last visible use, and FreeType must outlive it. The mutex also serialises rendering,
// since one FT_Face must not be used by two threads at once.
std::mutex g_render_mutex;
FT_Library g_freetype = nullptr;
std::map<std::string, cairo_font_face_t*> g_faces;

// Returns the cached face for a file path and creates the FreeType library on first use. A failed
// load is not cached, so the next call tries the file again.
cairo_font_face_t* LoadFace(const std::string& file, std::string* error) {
  if (auto it = g_faces.find(file); it != g_faces.end()) return it->second;
  if (g_freetype == nullptr && FT_Init_FreeType(&g_freetype) != 0) {
    *error = "FreeType cannot start";
    return nullptr;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(g_freetype, file.c_str(), 0, &face) != 0) {
    *error = "cannot load font " + file;
    return nullptr;
  }
  cairo_font_face_t* cairo_face = cairo_ft_font_face_create_for_ft_face(face, 0);
  g_faces[file] = cairo_face;
  return cairo_face;
}

// cairo's write callback: each chunk of PDF output is appended to the std::string passed as
// closure, and success is always reported.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Cuts a UTF-8 text to at most max_chars characters (never inside a character).
std::string Fit(const std::string& text, size_t max_chars) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes (10xxxxxx) are skipped, so chars counts lead bytes only. The cut falls at
    // the lead byte that would start character max_chars+1, which keeps characters whole; with
    // max_chars 3, "abcdef" returns "abc…".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars++ == max_chars) return text.substr(0, i) + "…";
  }
  return text;
}

// Writes text at a baseline y_ that starts one line below the top margin; callers move it with
// Next and check Full before each invoice line.
class PageWriter {
 public:
  PageWriter(cairo_t* cr, double font_size) : cr_(cr) { cairo_set_font_size(cr_, font_size); }
  void Text(double x, const std::string& text) {
    cairo_move_to(cr_, x, y_);
    cairo_show_text(cr_, text.c_str());
  }
  void RightText(double right, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text.c_str(), &extents);
    // Starts the text left of `right` by its advance width, so its end lines up at that x.
    cairo_move_to(cr_, right - extents.x_advance, y_);
    cairo_show_text(cr_, text.c_str());
  }
  void Rule() {
    cairo_move_to(cr_, kMargin, y_ - 11);
    cairo_line_to(cr_, kPageWidth - kMargin, y_ - 11);
    cairo_set_line_width(cr_, 0.5);
    cairo_stroke(cr_);
  }
  void Next(double lines = 1) { y_ += kLineHeight * lines; }
  // True once the baseline passes 842 - 50 - 48 = 744 points. This leaves room below the last line
  // for the closing rule and the payable total.
  bool Full() const { return y_ > kPageHeight - kMargin - 3 * kLineHeight; }
  void NewPage() {
    cairo_show_page(cr_);
    y_ = kMargin + kLineHeight;
  }
  void Size(double font_size) { cairo_set_font_size(cr_, font_size); }

 private:
  cairo_t* cr_;
  double y_ = kMargin + kLineHeight;
};

// Names start 35 points right of the sequence number. Quantity, unit price and amount are
// right-aligned at x 380, 460 and 545, the same edges the invoice lines use.
void LineHeader(PageWriter& page) {
  page.Text(kMargin, "Sıra");
  page.Text(kMargin + 35, "Mal / Hizmet");
  page.RightText(kMargin + 330, "Miktar");
  page.RightText(kMargin + 410, "Birim Fiyat");
  page.RightText(kPageWidth - kMargin, "Tutar");
  page.Next();
  page.Rule();
}

// Names are cut to 60 characters; the tax number part appears only when ReadParty found one.
std::string Party(const char* label, const InvoiceParty& party) {
  std::string text = std::string(label) + Fit(party.name, 60);
  if (!party.tax_number.empty()) text += " (VKN/TCKN: " + party.tax_number + ")";
  return text;
}

}  // namespace

std::string RenderInvoicePdf(const Invoice& invoice, std::string* error, const std::string& font_file) {
  // Held for the whole render, because the face cache and the shared FT_Face are used under it.
  std::lock_guard lock(g_render_mutex);
  cairo_font_face_t* face = LoadFace(font_file, error);
  if (face == nullptr) return {};
  std::string pdf;
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
      cairo_pdf_surface_create_for_stream(AppendToString, &pdf, kPageWidth, kPageHeight));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, ("e-Fatura " + invoice.id).c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "dazizud-standin");
  {
    // The context lives in this block so it is destroyed before cairo_surface_finish below.
    std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
    cairo_set_font_face(cr.get(), face);
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    PageWriter page(cr.get(), 18);
    page.Text(kMargin, "e-Fatura");
    page.Next(2);
    page.Size(10);
    page.Text(kMargin, "Fatura No: " + invoice.id);
    page.RightText(kPageWidth - kMargin, "Fatura Tarihi: " + invoice.issue_date);
    page.Next();
    page.Text(kMargin, "ETTN: " + invoice.uuid);
    if (!invoice.profile.empty()) page.RightText(kPageWidth - kMargin, invoice.profile + " / " + invoice.type_code);
    page.Next(2);
    page.Text(kMargin, Party("Gönderici: ", invoice.supplier));
    page.Next();
    page.Text(kMargin, Party("Alıcı: ", invoice.customer));
    page.Next(2);
    LineHeader(page);
    int number = 0;
    for (const InvoiceLine& line : invoice.lines) {
      if (page.Full()) {
        page.NewPage();
        LineHeader(page);
      }
      page.Text(kMargin, std::to_string(++number));
      page.Text(kMargin + 35, Fit(line.name, 38));
      page.RightText(kMargin + 330, Fit(line.quantity + " " + line.unit_code, 14));
      page.RightText(kMargin + 410, Fit(line.price, 14));
      page.RightText(kPageWidth - kMargin, Fit(line.amount + " " + line.currency, 18));
      page.Next();
    }
    page.Rule();
    page.Next();
    page.Size(12);
    page.RightText(kPageWidth - kMargin, "Ödenecek Tutar: " + invoice.payable_amount + " " + invoice.payable_currency);
    // Emits the last page. A failure anywhere in the drawing shows up in the context's status,
    // which is checked once here.
    cairo_show_page(cr.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
      *error = cairo_status_to_string(cairo_status(cr.get()));
      return {};
    }
  }
  // Finishing flushes the remaining PDF output through AppendToString into pdf, and a failed write
  // shows up in the surface status.
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    *error = cairo_status_to_string(cairo_surface_status(surface.get()));
    return {};
  }
  return pdf;
}

}  // namespace dazizud::standin
