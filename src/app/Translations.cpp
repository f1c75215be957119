// The compiled translations the window module carries.
#include "app/Translations.h"

#include <cstddef>

namespace app {

// Made by the build from translations/json-primer_en.ts (lrelease, then cmake/EmbedBytes.cmake).
extern const unsigned char kTranslationEn[];
extern const size_t kTranslationEn_size;

std::span<const unsigned char> WindowTranslation(std::u16string_view Language) {
    if (Language == u"en") return {kTranslationEn, kTranslationEn_size};
    return {};
}

} // namespace app
