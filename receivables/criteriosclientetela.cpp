/*
 * Creates the customer criteria on a host screen, fills their lists, reads them into a
 * CriteriosCobranca and resets them. montaCriterios has to run before the rest, which use its
 * widgets without testing for null. Signals keep the name labels in step with the lists; the
 * criteria are read from the lists' own text, not from those labels.
 */
#include "receivables/criteriosclientetela.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/principal.h"
#include "parties/cidadesparte.h"
#include "parties/fichaparte.h"
#include "receivables/telacobranca.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::receivables {

void CriteriosCliente::montaCriterios(QWidget* tela, QWidget* corpo, QGridLayout* g, int pessoaPadrao)
{
    // Kept for limpaCriterios, which returns the person type to this screen's default.
    pessoaPadrao_ = pessoaPadrao;
    EdtInicio = CampoCriterio(g, new QLineEdit(corpo), "EdtInicio", "Período:", 0);
    EdtFim = CampoCriterio(g, new QLineEdit(corpo), "EdtFim", "a", 1);
    TpData = new core::GrupoRadio(corpo, "TpData", "Data", {"Vencimento", "Venda"}, 0);
    g->addWidget(TpData, 0, 2, 2, 1);
    DBCF = CampoCriterio(g, new QLineEdit(corpo), "DBCF", "Cliente", 3);
    DBCF->setToolTip(QStringLiteral("Digite o código do cliente"));
    BtnCF = core::CriaBotao(corpo, "BtnCF", "&C", 5);
    g->addWidget(BtnCF, 1, 4);
    LblCF = core::CriaRotulo(corpo, "LblCF", "Todos os clientes");
    g->addWidget(LblCF, 1, 5);
    // The order of the buttons matters: leCriterios takes index 0 as "F", 1 as "J" and anything
    // else as both.
    Pessoa = new core::GrupoRadio(corpo, "Pessoa", "Pessoa", {"&Física", "&Jurídica", "&Ambas"}, pessoaPadrao);
    g->addWidget(Pessoa, 0, 6, 2, 1);
    // Puts the caption in row 2 and the list under it in row 3 of the same column.
    const auto caixa = [&](const char* nome, const char* titulo, int col) {
        g->addWidget(core::CriaRotulo(corpo, "", titulo), 2, col);
        auto* c = new QComboBox(corpo);
        c->setObjectName(QString::fromLatin1(nome));
        g->addWidget(c, 3, col);
        return c;
    };
    const auto nome = [&](const char* objeto, int col) {
        QLabel* l = core::CriaRotulo(corpo, objeto);
        g->addWidget(l, 4, col);
        return l;
    };
    DBESTADO = caixa("DBESTADO", "UF", 0);
    // Filled before currentTextChanged is connected below: the first item becoming current would
    // otherwise call ListaCidades while DBCidade is still null.
    DBESTADO->addItems(parties::EstadosParte());
    // Leaving the state: one other than none and "EX" must be in the state table.
    saidaEstado_ = parties::AoSair(DBESTADO, [this] { parties::EstadoCadastrado(DBESTADO); });
    DBCidade = caixa("DBCidade", "Cidade", 1);
    DBVend = caixa("DBVend", "Vendedor", 2);
    LblVend = nome("LblVend", 2);
    DbFPG = caixa("DbFPG", "Forma Pgto", 3);
    LblFPG = nome("LblFPG", 3);
    DBAtendente = caixa("DBAtendente", "Atendente", 5);
    LblAtendente = nome("LblAtendente", 5);
    LigaCliente(tela, BtnCF, DBCF, LblCF);
    // `tela` is the context of these connections, which end when it is destroyed. The lambdas use
    // `this`, so this object must live as long as `tela` can emit.
    QObject::connect(DBESTADO, &QComboBox::currentTextChanged, tela, [this] { ListaCidades(DBESTADO, DBCidade); });
    // The visible text is what goes into the criteria; the name is the item's data. With no
    // current item the data is invalid and the label becomes empty.
    QObject::connect(DBVend, &QComboBox::currentIndexChanged, tela,
                     [this] { LblVend->setText(DBVend->currentData().toString()); });
    // The name is shown only while the trimmed text has two characters; otherwise the label is
    // emptied.
    QObject::connect(DbFPG, &QComboBox::currentIndexChanged, tela, [this] {
        LblFPG->setText(DbFPG->currentText().trimmed().size() == 2 ? DbFPG->currentData().toString() : QString());
    });
    QObject::connect(DBAtendente, &QComboBox::currentIndexChanged, tela,
                     [this] { LblAtendente->setText(DBAtendente->currentData().toString()); });
}

void CriteriosCliente::abreCriterios()
{
    // The payment forms that make receivables and are active.
    EncheCodigos(DbFPG, QStringLiteral("select codigo, nome from fpg where ctarec=? and ativo=? order by codigo"), {true, true});
    EncheCodigos(DBVend, QStringLiteral("select codigo, nome from vendedor order by nome"));
    PeriodoPadrao(EdtInicio, EdtFim);
    AbreAtendentesAtivos(DBAtendente);
}

CriteriosCobranca CriteriosCliente::leCriterios() const
{
    CriteriosCobranca c;
    c.filial = core::principal().vFilial;
    Bib::TentaConverteData(EdtInicio->text(), &c.inicio);
    Bib::TentaConverteData(EdtFim->text(), &c.fim);
    // Only two dates are offered here, so the write-off date never comes from this screen.
    c.data = TpData->currentIndex() == 1 ? CriteriosCobranca::Data::Venda : CriteriosCobranca::Data::Vencimento;
    c.cliente = DBCF->text().trimmed();
    c.fj = Pessoa->currentIndex() == 0 ? QStringLiteral("F") : Pessoa->currentIndex() == 1 ? QStringLiteral("J") : QString();
    // The list texts go in untrimmed; the functions that build the conditions trim them and take a
    // blank as no choice. `titulos`, `valor` and `mostrarVinculados` are not set here and keep
    // their defaults unless the caller changes them.
    c.uf = DBESTADO->currentText();
    c.cidade = DBCidade->currentText();
    c.vendedor = DBVend->currentText();
    c.fpg = DbFPG->currentText();
    c.atendente = DBAtendente->currentText();
    return c;
}

void CriteriosCliente::limpaCriterios()
{
    // The period and the choice of date are left as they are.
    Pessoa->setCurrentIndex(pessoaPadrao_);
    DBCF->clear();
    // Back to the first item, or to no item when the list is empty.
    for (QComboBox* c : {DbFPG, DBVend, DBESTADO, DBCidade, DBAtendente})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    // Cleared after the lists, because a change of their index writes the name labels again.
    for (QLabel* l : {LblAtendente, LblVend, LblCF, LblFPG})
        l->clear();
}

} // namespace nvx::receivables
