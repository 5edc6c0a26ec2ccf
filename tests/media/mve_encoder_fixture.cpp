// The movie encoder of the movie generator, built into the tests for the round trips.
#include "tools/movies/mve_encoder.cpp"
