// Stands in for Wine's menu builder in the prefix of scripts/run. Wine starts its menu builder
// for every shortcut saved and at every prefix update, and it copies the prefix's shortcuts,
// icons and file types into the desktop's menus under the home folder, which a run must leave
// alone. One that Wine may not start hangs where Wine starts it, so this one ends at once.
int main()
{
    return 0;
}
