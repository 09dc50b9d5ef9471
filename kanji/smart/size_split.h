// The split of a line's character heights into a small and a large group
// (discriminant analysis of the heights): the threshold between them, and
// the height of the large group.
#pragma once

// Otsu's split of the values: the midpoint of the two group means at the
// split with the largest between-group variance. When the two means differ
// by less than `tuningPercent` of the larger one the values form one group
// and their mean is returned. count < 1 or a null array gives 0.
int SplitThreshold(const int* values, int count, int tuningPercent);

// The mean of the large group at the same split; the mean of all values
// when they form one group. count < 1 or a null array gives 0.
int UpperGroupMean(const int* values, int count, int tuningPercent);
