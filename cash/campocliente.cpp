/*
 * Builds a customer code field whose name label is kept current from two sides: every change of
 * the text looks the name up, and a choice in the registry picker writes code and name directly.
 * The widgets belong to `pai`, so the returned struct only carries pointers.
 */
#include "cash/campocliente.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::cash {

QString NomeCliente(const QString& codigo)
{
    return Bib::BuscaNomeCliente(codigo.trimmed()).trimmed();
}

CampoCliente CriaCampoCliente(QWidget* pai, const char* semCliente)
{
    CampoCliente c;
    c.DBCF = new QLineEdit(pai);
    c.DBCF->setObjectName(QStringLiteral("DBCF"));
    c.DBCF->setMaxLength(8);
    core::Maiusculas(c.DBCF);
    c.BtnCL = core::CriaBotao(pai, "BtnCL", "&C");
    c.BtnCL->setFixedWidth(28);
    c.LblCF = core::CriaRotulo(pai, "LblCF", semCliente);
    const QString padrao = QString::fromUtf8(semCliente);
    QLabel* rotulo = c.LblCF;
    QObject::connect(c.DBCF, &QLineEdit::textChanged, rotulo, [rotulo, padrao](const QString& codigo) {
        // Shorter codes skip the lookup and restore the default text, so a name never stays beside
        // a code cut back to 5 characters.
        const QString nome = codigo.trimmed().size() >= 6 ? NomeCliente(codigo) : QString();
        rotulo->setText(nome.isEmpty() ? padrao : nome);
    });
    QLineEdit* edit = c.DBCF;
    QObject::connect(c.BtnCL, &QPushButton::clicked, pai, [pai, edit, rotulo] {
        const QVariantMap r = core::escolheEmTela(
            {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), false}}}, pai, QStringLiteral("BtnCL"));
        if (r.isEmpty())
            return;
        // The code goes first because setting it fires the handler above, which rewrites the
        // label; the chosen name must come after it to stand.
        edit->setText(r.value(QStringLiteral("CODIGO")).toString().trimmed());
        rotulo->setText(r.value(QStringLiteral("NOME")).toString().trimmed());
    });
    return c;
}

} // namespace nvx::cash
