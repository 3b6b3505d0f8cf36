#pragma once
// The numbered kernels of filtered picture rescaling, as the picture dialogs
// offer them (number, kernel, support): 0 Box 0.5, 1 Triangle 1.0, 2 Hermite
// 1.0, 3 Bell 1.5, 4 B-Spline 2.0, 5 Lanczos3 3.0, 6 Mitchell 2.0.

#include "foundation/picture_resampling.h"

double BoxWeight(double x);
double TriangleWeight(double x);
double HermiteWeight(double x);
double BSplineWeight(double x);
double Lanczos3Weight(double x);
// Mitchell-Netravali with B = C = 1/3.
double MitchellWeight(double x);

// The kernel of a filter number; a number outside 0..6 gives the Bell filter.
ResampleFilter ResampleFilterNumber(int number);
