// The entry of a link probe (cmake/DeadlaneTargets.cmake): the library's objects are what is linked.
int main() {
    return 0;
}
