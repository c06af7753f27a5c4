// The cell editor of a grid's columns that have a pick list (the register grid's Source and Type): a
// combo box offering the list that also takes typed text; other columns get the ordinary editor. The
// column is known by its field name (DataSetTableModel::kFieldNameRole). What the editor holds goes to
// the model when the edit is committed; the model posts it.
#pragma once

#include <QMap>
#include <QStringList>
#include <QStyledItemDelegate>

namespace hadr::ui {

class PickListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The list offered in the column of this field (replacing an earlier one).
    void SetPickList(const QString& fieldName, const QStringList& items);
    QStringList PickList(const QString& fieldName) const { return m_lists.value(fieldName); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QString FieldOf(const QModelIndex& index) const;

    QMap<QString, QStringList> m_lists;
};

}  // namespace hadr::ui
