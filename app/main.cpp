// Start-up of the Ombrelo window program.
int main() { return 0; }
