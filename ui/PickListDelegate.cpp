/*
 * Gives the grid columns that have a registered pick list an editable combo box as their cell
 * editor. A column is matched by the field name that the model reports in its horizontal header
 * under kFieldNameRole. Each override falls back to QStyledItemDelegate when the field has no list
 * or the editor is not a combo box.
 */
#include "ui/PickListDelegate.h"

#include <QComboBox>

#include "ui/DataSetTableModel.h"

namespace hadr::ui {

void PickListDelegate::SetPickList(const QString& fieldName, const QStringList& items) {
    // A field set with an empty list is still found by createEditor, so it gets an empty combo box
    // rather than the ordinary editor.
    m_lists[fieldName] = items;
}

QString PickListDelegate::FieldOf(const QModelIndex& index) const {
    return index.model()->headerData(index.column(), Qt::Horizontal, DataSetTableModel::kFieldNameRole).toString();
}

QWidget* PickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    const auto list = m_lists.constFind(FieldOf(index));
    if (list == m_lists.constEnd()) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("PickList"));
    combo->setEditable(true);
    // NoInsert keeps typed text out of the item list, but the combo's current text still holds it
    // for setModelData.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(*list);
    return combo;
}

void PickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // On an editable combo, setCurrentText puts the cell's text in the edit field even when
        // the list lacks it.
        combo->setCurrentText(index.data(Qt::DisplayRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void PickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Unchanged text is no edit: nothing is posted.
        if (combo->currentText() != index.data(Qt::DisplayRole).toString())
            model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    // Editors that are not combo boxes were made by the base class, so the base class writes them
    // back.
    QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace hadr::ui
