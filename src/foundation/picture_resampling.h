#pragma once
// Scaling pictures to a displayed size (the image properties' resampling, and
// the catalogue's and gallery's thumbnails): first a plain stretch onto an
// intermediate picture no more than twice the target in each direction, then
// a filtered resampling of that picture to the target. The first stage keeps
// a large reduction cheap; the second gives the smooth result.
//
// The filter is separable: every target pixel is the weighted sum of the
// source pixels under the kernel, the kernel widened by the scale when the
// picture shrinks. Colours are resampled premultiplied by their alpha, so a
// transparent pixel lends no colour to its neighbours.

#include <QImage>
#include <QSize>

// A resampling kernel and the distance (in source pixels, at scale 1) beyond
// which it is 0.
struct ResampleFilter {
  double (*weight)(double x);
  double support;
};

// The Bell filter (support 1.5): 0.75 - x² up to 0.5, then 0.5 (|x| - 1.5)².
double BellWeight(double x);
inline constexpr ResampleFilter BellFilter{&BellWeight, 1.5};

// The intermediate size of the first stage: min(source, 2 x target) in each direction.
QSize IntermediateSize(QSize source, QSize target);

// One filtered resampling of the whole picture to the target size. A null
// picture or a target without area gives a null picture.
QImage ResampleImage(const QImage& source, QSize target, const ResampleFilter& filter = BellFilter);

// The two stages: a stretch to IntermediateSize, then ResampleImage with the
// filter. The result is ARGB32 (premultiplied alpha undone).
QImage ScalePicture(const QImage& source, QSize target, const ResampleFilter& filter = BellFilter);
