// Does nothing and exits with status zero, since main returns 0 implicitly.
int main(){}
