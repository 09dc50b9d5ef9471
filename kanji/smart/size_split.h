// The threshold that splits the character heights of a line into a small
// and a large group (discriminant analysis of the heights).
#pragma once

// Otsu's split of the values: the midpoint of the two group means at the
// split with the largest between-group variance. When the two means differ
// by less than `tuningPercent` of the larger one the values form one group
// and their mean is returned. count < 1 or a null array gives 0.
int SplitThreshold(const int* values, int count, int tuningPercent);
