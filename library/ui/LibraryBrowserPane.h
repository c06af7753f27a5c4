// The file browser pane of the library windows: a drive box (the file system's roots and the home
// folder), a folder tree, a file list (FileListBox1 on the tab, FileListBox2 in the import window) with
// the mask of the file-type box ("Ledgra" *.abs, "Text" *.txt, "html" *.html, "RTF" *.rtf) and the
// button "Abort" that hides the pane. A pane rather than a modal dialog, so that a click on a file
// chooses it at once and "Abort" keeps working while it shows.
#pragma once

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QListView;
class QTreeView;

namespace hadr::ui {

class LibraryBrowserPane : public QWidget {
    Q_OBJECT
public:
    // `fileListName`: the object name of the file list; `abortName`: that of "Abort".
    LibraryBrowserPane(const QString& fileListName, const QString& abortName, QWidget* parent = nullptr);

    // Shows the folder in the tree and its files in the list.
    void ShowFolder(const QString& folder);
    QString Folder() const { return m_folder; }

signals:
    // A click on a file of the list: its full path.
    void FileChosen(const QString& path);

private:
    void SetMask(int typeIndex);

    QComboBox* m_drives = nullptr;
    QTreeView* m_folders = nullptr;
    QListView* m_files = nullptr;
    QComboBox* m_types = nullptr;
    QFileSystemModel* m_folderModel = nullptr;
    QFileSystemModel* m_fileModel = nullptr;
    QString m_folder;
};

}  // namespace hadr::ui
