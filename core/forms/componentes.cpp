#include "core/forms/componentes.h"
#include <QLineEdit>
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"

#include <QLabel>
#include <QPushButton>

namespace nvx::core {

QPushButton* CriaBotao(QWidget* pai, const char* nome, const char* texto, int tag, const char* dica)
{
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    if (tag > 0)
        b->setProperty("Tag", tag);
    if (dica)
        b->setToolTip(QString::fromUtf8(dica));
    return b;
}

QLabel* CriaRotulo(QWidget* pai, const char* nome, const char* texto)
{
    auto* l = new QLabel(QString::fromUtf8(texto), pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

void Maiusculas(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(pos);
    });
}

QLineEdit* Minusculas(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString lower = text.toLower();
        if (lower == text)
            return;
        const int pos = edit->cursorPosition();
        edit->setText(lower);
        edit->setCursorPosition(pos);
    });
    return edit;
}

bool DireitoUsuario(const char* coluna)
{
    if (!DM || !DM->US.active())
        return false;
    // The row of the user logged in, wherever a screen left the dataset.
    if (!principal().vUsuario.isEmpty())
        DM->US.locate(QStringLiteral("NOME"), principal().vUsuario);
    if (DM->US.isEmpty())
        return false;
    const nvx::db::Field* f = DM->US.findField(QString::fromLatin1(coluna));
    return f && f->asBoolean();
}

} // namespace nvx::core
