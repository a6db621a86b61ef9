// The glossaries' patterns as GTK's own file filter judges them. On a GNOME
// or XFCE desktop Qt shows GTK's file chooser and hands it the patterns, which
// GTK compares case-sensitively; this asks the installed GTK itself which
// names pass. GTK is loaded at run time, so the test needs no GTK headers and
// is skipped where the library is not installed.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "system/file_patterns.h"

namespace mirexa {
namespace {

// GTK 3's GtkFileFilterInfo and the flags it uses.
struct GtkFileFilterInfo {
  int contains;
  const char* filename;
  const char* uri;
  const char* display_name;
  const char* mime_type;
};
constexpr int GtkFileFilterFilename = 1 << 0;
constexpr int GtkFileFilterDisplayName = 1 << 2;

class GtkFilter {
 public:
  GtkFilter() {
    library_ = ::dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) return;
    newFilter_ = reinterpret_cast<void* (*)()>(::dlsym(library_, "gtk_file_filter_new"));
    addPattern_ = reinterpret_cast<void (*)(void*, const char*)>(
        ::dlsym(library_, "gtk_file_filter_add_pattern"));
    filter_ = reinterpret_cast<int (*)(void*, const GtkFileFilterInfo*)>(
        ::dlsym(library_, "gtk_file_filter_filter"));
    unref_ = reinterpret_cast<void (*)(void*)>(::dlsym(library_, "g_object_unref"));
    sink_ = reinterpret_cast<void* (*)(void*)>(::dlsym(library_, "g_object_ref_sink"));
  }
  bool Loaded() const {
    return newFilter_ != nullptr && addPattern_ != nullptr && filter_ != nullptr &&
           unref_ != nullptr && sink_ != nullptr;
  }

  // Whether a GTK filter made of these patterns shows a file of this name.
  bool Shows(const NameFilter& filter, const std::string& name) const {
    void* gtkFilter = sink_(newFilter_());
    for (const std::string& pattern : filter.patterns) addPattern_(gtkFilter, pattern.c_str());
    const GtkFileFilterInfo info{GtkFileFilterFilename | GtkFileFilterDisplayName, name.c_str(),
                                 nullptr, name.c_str(), nullptr};
    const bool shown = filter_(gtkFilter, &info) != 0;
    unref_(gtkFilter);
    return shown;
  }

 private:
  void* library_ = nullptr;
  void* (*newFilter_)() = nullptr;
  void (*addPattern_)(void*, const char*) = nullptr;
  int (*filter_)(void*, const GtkFileFilterInfo*) = nullptr;
  void (*unref_)(void*) = nullptr;
  void* (*sink_)(void*) = nullptr;
};

TEST(GtkFileFilter, ShowsGlossariesInAnyCase) {
  const GtkFilter gtk;
  if (!gtk.Loaded()) GTEST_SKIP() << "GTK 3 is not installed";

  const std::vector<NameFilter> filters = DialogNameFilters(GlossaryPattern);
  ASSERT_EQ(filters.size(), 2u);
  const NameFilter& glossaries = filters[0];
  const NameFilter& all = filters[1];

  // The plain pattern is what GTK got before: it hides all but upper case.
  EXPECT_FALSE(gtk.Shows({"*.MRX", {"*.MRX"}}, "work.mrx"));

  const struct {
    const char* name;
    bool glossary;
  } cases[] = {
      {"WORK.MRX", true}, {"work.mrx", true},   {"Work.Mrx", true},
      {"w.mRx", true},    {"notes.txt", false}, {"work.mrx.bak", false},
      {"workmrx", false}, {"work.mr", false},   {"work.mrxx", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gtk.Shows(glossaries, c.name), c.glossary) << c.name;
    EXPECT_TRUE(gtk.Shows(all, c.name)) << c.name;
  }
}

}  // namespace
}  // namespace mirexa
