/*
 * Supplies the fields that the sales criteria screens have in common: period, code combos and
 * publisher, plus the server date and company columns. The cria functions place widgets owned by
 * `corpo` in the caller's grid and hand back pointers. Reading goes the other way, from the
 * widgets into CriteriosVendas, with a message and the focus moved when a date fails. The combos
 * keep the code as item data and the name only in the visible text, so PreencheCodigos and
 * NomeEscolhido must agree on the " - " separator.
 */
#include "cash/camposvendas.h"
#include "cash/campodatatexto.h"
#include "cash/filtrovendas/filtrovendas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>

namespace nvx::cash {

using core::DM;

CampoPeriodo CampoPeriodo::cria(QWidget* corpo, QGridLayout* g, int linha, const char* nomeInicio,
                                const char* dicaInicio, const char* nomeFim, const char* dicaFim)
{
    CampoPeriodo c;
    g->addWidget(core::CriaRotulo(corpo, "LblPeriodo", "Período"), linha, 0);
    c.inicio = CriaCampoData(corpo, nomeInicio, dicaInicio);
    g->addWidget(c.inicio, linha, 1);
    g->addWidget(core::CriaRotulo(corpo, "LblAte", "até"), linha, 2);
    c.fim = CriaCampoData(corpo, nomeFim, dicaFim);
    g->addWidget(c.fim, linha, 3);
    c.inicio->setText(DataDoServidor().toString(QStringLiteral("dd/MM/yyyy")));
    // Copied from the start field instead of asking for the date again, so both hold the same day
    // even if midnight passes in between.
    c.fim->setText(c.inicio->text());
    return c;
}

CampoPeriodo CampoPeriodo::cria(QWidget* corpo, QGridLayout* g, int linha, const char* nomeInicio, const char* nomeFim)
{
    return cria(corpo, g, linha, nomeInicio, "Digite a data inicial", nomeFim, "Digite a data final");
}

bool CampoPeriodo::le(CriteriosVendas& c) const
{
    // The dates are written straight into `c`, start first, so on failure `c` may already hold a
    // new start. LeData accepts a blank field, hence the isValid() test: here both dates are
    // required.
    for (auto [campo, data] : {std::pair{inicio, &c.inicio}, std::pair{fim, &c.fim}})
        if (!LeData(campo, *data) || !data->isValid()) {
            ui::showMessage(QStringLiteral("Data inválida"));
            campo->setFocus();
            return false;
        }
    return true;
}

bool CampoPeriodo::leOrdenado(CriteriosVendas& c) const
{
    if (!le(c))
        return false;
    // Equal dates pass as a period of one day. When this fails, `c` already holds both dates, so
    // the caller must not use it after false.
    if (c.fim < c.inicio) {
        ui::showMessage(QStringLiteral("A data final é anterior à inicial"));
        fim->setFocus();
        return false;
    }
    return true;
}

QString CampoPeriodo::texto() const
{
    return inicio->text() + QStringLiteral(" a ") + fim->text();
}

void PreencheCodigos(QComboBox* combo, const char* tabela)
{
    combo->clear();
    // The first item added to an emptied combo becomes the current one, so every fill starts with
    // nothing chosen.
    combo->addItem(QString(), QString());
    // A table name cannot be a bound parameter, so it is joined into the statement and must be a
    // constant of the program.
    QSqlQuery& q = DM->connection().select(QStringLiteral("SELECT CODIGO, NOME FROM ") + QLatin1String(tabela) +
                                           QStringLiteral(" ORDER BY CODIGO"));
    while (q.next())
        combo->addItem(q.value(0).toString() + QStringLiteral(" - ") + q.value(1).toString(), q.value(0).toString());
    // The query is only borrowed by reference from the connection, so its result is released here
    // once the rows are copied.
    q.finish();
}

QString NomeEscolhido(const QComboBox* combo)
{
    // Takes everything after the first separator, so a name may contain one itself: "12 - Ana -
    // Centro" gives "Ana - Centro". The empty code is tested first because that entry has no name
    // to cut out.
    return combo->currentData().toString().isEmpty() ? QString()
                                                     : combo->currentText().section(QStringLiteral(" - "), 1);
}

void PreencheVendedores(QComboBox* combo)
{
    PreencheCodigos(combo, "VENDEDOR");
}

QString NomeVendedorEscolhido(const QComboBox* combo)
{
    return combo->currentData().toString().isEmpty() ? QStringLiteral("Todos os vendedores") : NomeEscolhido(combo);
}

void CriaCampoEditora(QWidget* corpo, QGridLayout* g, int linha, QLineEdit*& codigo, QToolButton*& botao,
                      QLabel*& nome)
{
    g->addWidget(core::CriaRotulo(corpo, "LblEdt", "Editora:"), linha, 0);
    codigo = new QLineEdit(corpo);
    codigo->setObjectName(QStringLiteral("EdtEdit"));
    codigo->setMaxLength(6);
    codigo->setToolTip(QStringLiteral("Digite o código da editora"));
    g->addWidget(codigo, linha, 1);
    botao = core::CriaBotaoSeletor(corpo, "BtnEditora", "&E", "Selecione a editora");
    g->addWidget(botao, linha, 2);
    nome = core::CriaRotulo(corpo, "LblEditora", "Todas as editoras");
    g->addWidget(nome, linha, 3);
}

void MostraNomeEditora(const QLineEdit* codigo, QLabel* nome)
{
    const QString c = codigo->text().trimmed();
    // This runs at every change of the text when linked, so the lookup waits until the code has
    // its full length.
    if (c.size() != 6)
        return;
    if (const QString n = Bib::NomeCliforn(c, QStringLiteral("F")); !n.isEmpty())
        nome->setText(n);
}

void EscolheEditora(QWidget* tela, QLineEdit* codigo, QLabel* nome)
{
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmForn"), {}}, tela, QStringLiteral("BtnEditora"));
    // An empty result means nothing was chosen; code and name stay as they were.
    if (r.isEmpty())
        return;
    codigo->setText(r.value(QStringLiteral("CODIGO")).toString());
    // Set after the code, whose change may already have run MostraNomeEditora; the chosen name
    // thus shows even for a code that is not 6 characters long.
    nome->setText(r.value(QStringLiteral("NOME")).toString());
    codigo->setFocus();
}

void CriaCampoEditoraLigado(QWidget* tela, QWidget* corpo, QGridLayout* g, int linha, QLineEdit*& codigo,
                            QToolButton*& botao, QLabel*& nome)
{
    CriaCampoEditora(corpo, g, linha, codigo, botao, nome);
    // The handlers copy the pointers, although the parameters are references, so the caller's
    // variables need not outlive this call; the widgets must. CriaCampoEditora has to run first,
    // since it is what fills those pointers.
    QObject::connect(codigo, &QLineEdit::textChanged, tela, [codigo, nome] { MostraNomeEditora(codigo, nome); });
    // As every event handler, failures go to the application-wide handler.
    QObject::connect(botao, &QToolButton::clicked, botao,
                     [tela, codigo, nome] { core::Protegido([&] { EscolheEditora(tela, codigo, nome); }); });
}

QDate DataDoServidor()
{
    const auto& p = core::principal();
    return p.fDataHoraServidor ? p.fDataHoraServidor->pegaData() : QDate::currentDate();
}

QString ColunaEmpresa(const char* coluna)
{
    // The record must be open and have a row before the column is sought; a column that is not
    // found gives blank as well, so callers cannot tell these cases from an empty value.
    const db::Field* f = DM->Empr.active() && !DM->Empr.isEmpty() ? DM->Empr.findField(QLatin1String(coluna)) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

} // namespace nvx::cash
