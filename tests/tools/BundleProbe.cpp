// Stands in for the app's executable when the bundle step is tested.
int main() {
    return 0;
}
