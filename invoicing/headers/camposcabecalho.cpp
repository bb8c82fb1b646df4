/*
 * Builds the widgets the invoice header dialogs share and converts between field text and values.
 * A dialog reads its numbers and dates back through the parsing functions here, which signal
 * unusable text by their result alone, 0 or an invalid date, so a caller that must tell a typed 0
 * from bad input has to look at the text.
 */
#include "invoicing/headers/camposcabecalho.h"
#include "core/forms/componentes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::invoicing {

QLineEdit* CriaEdicao(QWidget* pai, const char* nome, int maximo, const QString& padrao)
{
    auto* e = new QLineEdit(padrao, pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (maximo > 0)
        e->setMaxLength(maximo);
    return e;
}

double ValorDoCampo(const QLineEdit* campo)
{
    QString t = campo->text().trimmed();
    t.remove(QLatin1Char(' '));
    // A comma marks the form where dots group thousands: 1.234,56 becomes 1234,56 and then
    // 1234.56. Without a comma the dot is the decimal point.
    if (t.contains(QLatin1Char(',')))
        t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

QDate DataDoCampo(const QLineEdit* campo)
{
    return QDate::fromString(campo->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

void PoeData(QLineEdit* campo, const QDate& data)
{
    campo->setText(data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

QWidget* CriaBotoesConfirmacao(QWidget* pai, QPushButton*& ok, QPushButton*& cancelar)
{
    auto* botoes = new QWidget(pai);
    auto* linha = new QHBoxLayout(botoes);
    linha->addStretch(1);
    ok = core::CriaBotao(botoes, "BtnOK", "&OK");
    cancelar = core::CriaBotao(botoes, "BtnCancelar", "&Cancelar");
    linha->addWidget(ok);
    linha->addWidget(cancelar);
    return botoes;
}

QVBoxLayout* TFrmCabecalho::CriaMoldura(QToolButton*& botao, QLabel*& titulo)
{
    // A widget holds a single layout, so this must run once, before the dialog sets another.
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QWidget(this);
    auto* linha = new QHBoxLayout(topo);
    linha->setContentsMargins(0, 0, 0, 0);
    CriaCabecalhoProcesso(topo, 0, QString(), botao, titulo);
    linha->addWidget(botao);
    linha->addWidget(titulo, 1);
    raiz->addWidget(topo);
    return raiz;
}

} // namespace nvx::invoicing
