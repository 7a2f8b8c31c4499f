// dark_pixel.h - which pixel of a picture saved as an icon file is an on
// pixel: the rule of the gdk-pixbuf loader and the Qt image plugin alike.
#ifndef PIXTOOLS_DESKTOP_DARK_PIXEL_H_
#define PIXTOOLS_DESKTOP_DARK_PIXEL_H_

// Whether a pixel of 8-bit channels is dark enough to be an on pixel: its
// brightness, by the weights of Rec. 601 luma (those of netpbm's ppmtopgm),
// below half of white's. A pixel that is not opaque is taken as drawn over
// white, the colour of an off pixel, so that a transparent one is off. In
// thousandths of a channel step, times 255 for the alpha, the sums stay
// below 2^26.
inline bool is_dark_pixel(unsigned red, unsigned green, unsigned blue,
                          unsigned alpha) {
  const unsigned luma = 299u * red + 587u * green + 114u * blue;
  const unsigned white = 1000u * 255u;
  return luma * alpha + white * (255u - alpha) < white / 2 * 255u;
}

#endif  // PIXTOOLS_DESKTOP_DARK_PIXEL_H_
