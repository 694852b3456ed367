// Filled in shortly; the definitions live in exception.cpp meanwhile.
