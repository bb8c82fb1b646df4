/*
 * Builds a form of customer criteria and, on BtnVisClick, turns the fields into one CriteriosMala.
 * That struct goes first to ContaMala and, when the count is not zero, to CarregaMala, which fills
 * the data module's shared MalaDir before TFrmEtiqCli is opened. Code fields keep a label beside
 * them in step with the table's NOME through textChanged, whether the code was typed or picked.
 * The text of LbPeriodo decides the mode, and with it whether the period is mandatory and whether
 * Limpar erases it.
 */
#include "parties/tfrmmaladir.h"

#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "parties/maladireta.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::parties {

using core::DM;

namespace {

// Stands in LblEspec while Espec is blank, meaning no filter by speciality.
const QString kTodasMalaDireta = QStringLiteral("Todas as especialidades");

// Tries the four-digit year first, then two digits. Qt reads yy as 19yy, so a century is added:
// 05/03/24 parses as 1924 and becomes 2024. Blank or unreadable text gives an invalid date, which
// BtnVisClick takes as not filled in.
QDate dataDigitada(const QLineEdit* e)
{
    const QString t = e->text().trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("dd/MM/yy")).addYears(100);
    return d;
}

// The name of a code in a code table, empty when no row has it.
QString nome(const char* tabela, const QString& codigo)
{
    // A blank code skips the query, so clearing a field costs no trip to the database.
    if (codigo.trimmed().isEmpty())
        return {};
    // A table name cannot be a bound parameter, so it is put into the text and must come from a
    // literal in this file; the typed code is bound.
    return DM->connection()
        .scalar(QStringLiteral("select NOME from %1 where CODIGO = ?").arg(QLatin1String(tabela)), {codigo.trimmed()})
        .toString();
}

} // namespace

TFrmMaladir::TFrmMaladir(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmMaladir"));
    setWindowTitle(QStringLiteral("Mala Direta"));
    resize(520, 420);
    BtnImp->setText(QStringLiteral("&Limpar"));
    BtnImp->setToolTip(QStringLiteral("Limpa os critérios"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    int linha = 0;
    const auto edit = [&](const char* nome) {
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    // Lays out one from/to row. `linha` is captured by reference and advances only with the last
    // widget of the row, so the calls must follow the order on screen.
    const auto faixa = [&](const char* titulo, QLineEdit*& a, const char* na, QLineEdit*& b, const char* nb) {
        g->addWidget(new QLabel(QString::fromUtf8(titulo), corpo), linha, 0);
        a = edit(na);
        b = edit(nb);
        core::Maiusculas(a);
        core::Maiusculas(b);
        g->addWidget(a, linha, 1);
        g->addWidget(new QLabel(QStringLiteral("até"), corpo), linha, 2);
        g->addWidget(b, linha++, 3);
    };
    faixa("Código:", CodInicio, "CodInicio", CodFim, "CodFim");
    faixa("Nome:", NomeInicio, "NomeInicio", NomeFim, "NomeFim");
    // A code field with its name label and, when `nb` is not null, a pick button. Without a button
    // `b` is left untouched, which is why the Vendedor row can pass the dummy `nenhum`.
    const auto codigo = [&](const char* titulo, QLineEdit*& e, const char* ne, QPushButton*& b, const char* nb,
                            const char* tb, QLabel*& l, const char* nl, const char* tabela) {
        g->addWidget(new QLabel(QString::fromUtf8(titulo), corpo), linha, 0);
        e = edit(ne);
        g->addWidget(e, linha, 1);
        if (nb) {
            b = core::CriaBotao(corpo, nb, tb);
            g->addWidget(b, linha, 2);
        }
        l = core::CriaRotulo(corpo, nl);
        g->addWidget(l, linha++, 3);
        // Runs on every change of the text, so each keystroke in a non-blank field makes one
        // lookup; a partial code simply shows no name.
        connect(e, &QLineEdit::textChanged, this, [l, tabela](const QString& t) { l->setText(nome(tabela, t)); });
    };
    QPushButton* nenhum = nullptr;
    codigo("Espec:", Espec, "Espec", BtnEspec, "BtnEspec", "&E", LblEspec, "LblEspec", "ESPEC");
    codigo("Tipo:", DBTipoCLi, "DBTipoCLi", BtnTipoCli, "BtnTipoCli", "&T", LbTipoCli, "LbTipoCli", "TIPO_CLIENTE");
    codigo("Vendedor:", EdtVend, "EdtVend", nenhum, nullptr, nullptr, LblVend, "LblVend", "VENDEDOR");
    LblEspec->setText(kTodasMalaDireta);
    // Connected after the lookup made inside `codigo`. Qt calls slots in connection order, so on a
    // blank code the lookup empties the label first and this then writes the "all" text; the other
    // way round the label would stay empty.
    connect(Espec, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.trimmed().isEmpty())
            LblEspec->setText(kTodasMalaDireta);
    });
    g->addWidget(new QLabel(QStringLiteral("Cidade:"), corpo), linha, 0);
    Cidade = edit("Cidade");
    g->addWidget(Cidade, linha, 1);
    g->addWidget(new QLabel(QStringLiteral("Estado:"), corpo), linha, 2);
    UF = edit("UF");
    UF->setMaxLength(2);
    core::Maiusculas(UF);
    g->addWidget(UF, linha++, 3);
    Pessoa = new QComboBox(corpo);
    Pessoa->setObjectName(QStringLiteral("Pessoa"));
    Pessoa->addItems({QStringLiteral("Ambos"), QStringLiteral("Pessoa Física"), QStringLiteral("Pessoa Jurídica")});
    g->addWidget(Pessoa, linha, 1);
    ComEmail = new QCheckBox(QStringLiteral("Com Email"), corpo);
    ComEmail->setObjectName(QStringLiteral("ComEmail"));
    g->addWidget(ComEmail, linha++, 3);
    g->addWidget(new QLabel(QStringLiteral("Aniversário:"), corpo), linha, 0);
    Dia = new QComboBox(corpo);
    Dia->setObjectName(QStringLiteral("Dia"));
    Mes = new QComboBox(corpo);
    Mes->setObjectName(QStringLiteral("Mes"));
    // The blank first item means no birthday filter: its text converts to 0, while "07" converts
    // to 7.
    Dia->addItem(QString());
    Mes->addItem(QString());
    for (int i = 1; i <= 31; ++i)
        Dia->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 1; i <= 12; ++i)
        Mes->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    g->addWidget(Dia, linha, 1);
    g->addWidget(Mes, linha++, 3);
    // emDia() compares this caption letter by letter, so changing it here alone would switch the
    // form to the other mode.
    LbPeriodo = core::CriaRotulo(corpo, "LbPeriodo", "Com vendas:");
    g->addWidget(LbPeriodo, linha, 0);
    dtInicio = edit("dtInicio");
    dtFim = edit("dtFim");
    dtInicio->setPlaceholderText(QStringLiteral("Data inicial"));
    dtFim->setPlaceholderText(QStringLiteral("Data final"));
    g->addWidget(dtInicio, linha, 1);
    g->addWidget(new QLabel(QStringLiteral("até"), corpo), linha, 2);
    g->addWidget(dtFim, linha++, 3);
    g->addWidget(new QLabel(QStringLiteral("Classificar por:"), corpo), linha, 0);
    Ordem = new QComboBox(corpo);
    Ordem->setObjectName(QStringLiteral("Ordem"));
    Ordem->addItems({QStringLiteral("Nome"), QStringLiteral("CEP")});
    g->addWidget(Ordem, linha, 1);
    DtUltVenda = new QCheckBox(QStringLiteral("Dt última Venda"), corpo);
    DtUltVenda->setObjectName(QStringLiteral("DtUltVenda"));
    g->addWidget(DtUltVenda, linha++, 3);
    // The cast is unchecked: the base form's layout must be a QVBoxLayout that already holds at
    // least one item.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, corpo, 1);

    Liga(BtnImp, [this] { Limpar(); });
    const auto escolhe = [this](const char* caption, const char* tabela, QLineEdit* e, QLabel* l) {
        QString cod, nom;
        if (core::escolheNoCadastro(QString::fromUtf8(caption),
                                    QStringLiteral("select * from %1 order by NOME").arg(QLatin1String(tabela)), cod,
                                    nom, this)) {
            // Setting the code fires the lookup on the label; the picked name is written
            // afterwards and so is the one that stays. A cancelled pick changes neither.
            e->setText(cod);
            l->setText(nom);
        }
    };
    Liga(BtnEspec, [=] { escolhe("Cadastro de Especialidades", "ESPEC", Espec, LblEspec); });
    Liga(BtnTipoCli, [=] { escolhe("Cadastro de Tipos de Clientes", "TIPO_CLIENTE", DBTipoCLi, LbTipoCli); });
}

bool TFrmMaladir::emDia() const
{
    return LbPeriodo->text() != QLatin1String("Com vendas:");
}

// In the up-to-date mode the dates are kept, since BtnVisClick refuses to go on there without
// them.
void TFrmMaladir::Limpar()
{
    for (QLineEdit* e : {CodInicio, CodFim, NomeInicio, NomeFim, Cidade, UF, Espec, DBTipoCLi})
        e->clear();
    LbTipoCli->clear();
    // Set directly because clear() emits no textChanged when the field was already blank.
    LblEspec->setText(kTodasMalaDireta);
    if (!emDia()) {
        dtInicio->clear();
        dtFim->clear();
    }
}

void TFrmMaladir::BtnVisClick(QObject*)
{
    const QDate inicio = dataDigitada(dtInicio), fim = dataDigitada(dtFim);
    // Both dates or neither, and in the up-to-date mode both. Once the first test has passed the
    // two are equally valid, so checking `inicio` is enough for the second.
    if (inicio.isValid() != fim.isValid() || (emDia() && !inicio.isValid())) {
        ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("As datas de início e fim do período devem ser preenchidas"),
                         ui::Icon::Warning);
        return;
    }
    CriteriosMala c;
    c.codInicio = CodInicio->text().trimmed();
    c.codFim = CodFim->text().trimmed();
    c.nomeInicio = NomeInicio->text().trimmed();
    c.nomeFim = NomeFim->text().trimmed();
    c.espec = Espec->text().trimmed();
    c.cidade = Cidade->text().trimmed();
    c.uf = UF->text().trimmed();
    c.tipoCli = DBTipoCLi->text().trimmed();
    c.vendedor = EdtVend->text().trimmed();
    // Follows the order of the items in Pessoa: 1 gives 'F', 2 gives 'J', and "Ambos" gives 0, no
    // restriction.
    c.pessoa = Pessoa->currentIndex() == 1 ? 'F' : Pessoa->currentIndex() == 2 ? 'J' : 0;
    c.dia = Dia->currentText().toInt();
    c.mes = Mes->currentText().toInt();
    c.comEmail = ComEmail->isChecked();
    c.inicio = inicio;
    c.fim = fim;
    c.emDia = emDia();
    // Two days before the date from fDataHoraServidor, not from this machine's clock: on the 10th
    // it is the 8th.
    c.referencia = core::principal().fDataHoraServidor->pegaData().addDays(-2);
    c.porCep = Ordem->currentIndex() == 1;
    core::Ampulheta ampulheta;
    db::Connection& conn = DM->connection();
    // Counting first lets an empty result end here, before MalaDir is loaded or the label form
    // opened.
    if (ContaMala(conn, c) == 0) {
        // Switched off before the dialog rather than at the end of the scope, which would come
        // only after the user has answered.
        ampulheta.desliga();
        ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Não foram encontrados clientes com estes critérios"),
                         ui::Icon::Information);
        return;
    }
    const int total = CarregaMala(conn, c, DM->MalaDir);
    ampulheta.desliga();
    core::abreTela({QStringLiteral("TFrmEtiqCli"),
                    {{QString(), QStringLiteral("UltVenda"), DtUltVenda->isChecked()},
                     {QString(), QStringLiteral("Qtde"), 0},
                     {QStringLiteral("Total"), QStringLiteral("Caption"), QString::number(total)}}},
                   QStringLiteral("BtnVisClick"));
    // Closed only after abreTela returns, so the list stays open for the whole of that call.
    DM->MalaDir.close();
}

} // namespace nvx::parties
