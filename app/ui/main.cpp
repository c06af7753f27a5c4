// The program `hadr`: placeholder entry until the program window is wired in.
#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return 0;
}
