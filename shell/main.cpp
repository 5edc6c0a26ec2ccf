// Entry point of bzparlor: hands the command line to the window thread.
int main(int, char**) { return 0; }
