/*
 * Builds the browser pane from two file-system models: one that lists only folders, for the tree,
 * and one that lists files, for the list, filtered by the mask picked in the type box. Choosing a
 * drive or clicking a folder goes through ShowFolder, which moves both views to that folder and
 * records it. A click on a file emits its full path, and Abort only hides the pane.
 */
#include "library/ui/LibraryBrowserPane.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace hadr::ui {

namespace {

// The file-type box's filter, "Ledgra|*.abs|Text|*.txt|html|*.html|RTF|*.rtf", as caption and mask.
const struct {
    const char* caption;
    const char* mask;
} kFileTypes[] = {{"Ledgra", "*.abs"}, {"Text", "*.txt"}, {"html", "*.html"}, {"RTF", "*.rtf"}};

}  // namespace

LibraryBrowserPane::LibraryBrowserPane(const QString& fileListName, const QString& abortName, QWidget* parent)
    : QWidget(parent) {
    setObjectName(fileListName + QStringLiteral("Pane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("DriveComboBox"));
    // Each root from QDir::drives comes first and the home folder last; changing the selected text
    // calls ShowFolder with that text.
    for (const QFileInfo& root : QDir::drives()) m_drives->addItem(root.absoluteFilePath());
    m_drives->addItem(QDir::homePath());
    layout->addWidget(m_drives);

    auto* lists = new QHBoxLayout;
    m_folderModel = new QFileSystemModel(this);
    m_folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folderModel->setRootPath(QStringLiteral("/"));
    m_folders = new QTreeView(this);
    m_folders->setObjectName(QStringLiteral("DirectoryListBox"));
    m_folders->setModel(m_folderModel);
    for (int column = 1; column < m_folderModel->columnCount(); ++column) m_folders->hideColumn(column);
    m_folders->header()->hide();
    lists->addWidget(m_folders, 1);

    m_fileModel = new QFileSystemModel(this);
    m_fileModel->setFilter(QDir::Files);
    // With this set to false, files that do not match the mask are hidden rather than shown greyed
    // out.
    m_fileModel->setNameFilterDisables(false);
    m_files = new QListView(this);
    m_files->setObjectName(fileListName);
    m_files->setModel(m_fileModel);
    lists->addWidget(m_files, 1);
    layout->addLayout(lists, 1);

    auto* bottom = new QHBoxLayout;
    m_types = new QComboBox(this);
    m_types->setObjectName(QStringLiteral("FilterComboBox"));
    for (const auto& type : kFileTypes) m_types->addItem(QString::fromLatin1(type.caption));
    bottom->addWidget(new QLabel(QStringLiteral("File type:"), this));
    bottom->addWidget(m_types, 1);
    auto* abort = new QPushButton(QStringLiteral("Abort"), this);
    abort->setObjectName(abortName);
    bottom->addWidget(abort);
    layout->addLayout(bottom);
    // Applies the first type's mask at once, because currentIndexChanged is connected only further
    // down and so missed the first addItem.
    SetMask(0);

    connect(m_drives, &QComboBox::currentTextChanged, this, &LibraryBrowserPane::ShowFolder);
    connect(m_folders, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { ShowFolder(m_folderModel->filePath(index)); });
    connect(m_files, &QListView::clicked, this,
            [this](const QModelIndex& index) { emit FileChosen(m_fileModel->filePath(index)); });
    connect(m_types, &QComboBox::currentIndexChanged, this, &LibraryBrowserPane::SetMask);
    connect(abort, &QPushButton::clicked, this, &QWidget::hide);
}

void LibraryBrowserPane::ShowFolder(const QString& folder) {
    m_folder = folder;
    m_folders->setCurrentIndex(m_folderModel->index(folder));
    // setRootPath returns the folder's index, which becomes the list's root, so the list shows
    // that folder's files.
    m_files->setRootIndex(m_fileModel->setRootPath(folder));
}

void LibraryBrowserPane::SetMask(int typeIndex) {
    // An index outside the table, such as -1 when the box is cleared, leaves the current mask in
    // place.
    if (typeIndex < 0 || typeIndex >= static_cast<int>(std::size(kFileTypes))) return;
    m_fileModel->setNameFilters({QString::fromLatin1(kFileTypes[typeIndex].mask)});
}

}  // namespace hadr::ui
