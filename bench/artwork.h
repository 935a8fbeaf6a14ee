// The bench's own pictures, drawn rather than shipped: the glyphs of the
// three image buttons (normal and disabled) and the About box's picture.
#pragma once
#include <QIcon>
#include <QPixmap>

namespace bench {

enum class Glyph { Help, About, Exit };

// A two-image glyph: the normal picture and a greyed one for the disabled state.
QIcon GlyphIcon(Glyph glyph, int size = 19);

// The About box's picture: a receipt printer with its coupon, 107 x 113.
QPixmap AboutPicture();

}  // namespace bench
