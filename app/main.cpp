// The game's entry point; the window and its handlers come with the platform layer.
int main() { return 0; }
