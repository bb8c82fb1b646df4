#include "receivables/tfrmcobrvinculacao.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "parties/cidadesparte.h"
#include "parties/fichaparte.h"
#include "platform/ui/ui.h"
#include "receivables/planilhacobranca.h"
#include "receivables/telacobranca.h"
#include "receivables/tfrmcobrvinc_at.h"
#include "receivables/tfrmrcobrvinc.h"
#include "receivables/vinculacaocobranca.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::receivables {

using nvx::core::DM;

namespace {

const QString kCaption = QStringLiteral("Vinculação de Cobrança");

QString textoData(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TFrmCobrVinculacao::TFrmCobrVinculacao(QWidget* parent) : TFrmModFiltro(parent)
{
    monta();
}

void TFrmCobrVinculacao::monta()
{
    setObjectName(QStringLiteral("FrmCobrVinculacao"));
    setWindowTitle(kCaption);
    LblProcesso->setText(kCaption);
    resize(1000, 640);
    BtnVis->setText(QStringLiteral("&Planilha"));
    BtnVis->setToolTip(QStringLiteral("Gerar Planilha Excel"));
    BtnImp->setText(QStringLiteral("&Relatório"));
    Liga(BtnImp, [this] { BtnImpClick(); });

    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    auto* g = new QGridLayout;
    const auto edita = [&](const char* nome, const char* titulo, int col) {
        g->addWidget(core::CriaRotulo(corpo, "", titulo), 0, col);
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QString::fromLatin1(nome));
        g->addWidget(e, 1, col);
        return e;
    };
    const auto caixa = [&](const char* nome, const char* titulo, int col) {
        g->addWidget(core::CriaRotulo(corpo, "", titulo), 2, col);
        auto* c = new QComboBox(corpo);
        c->setObjectName(QString::fromLatin1(nome));
        g->addWidget(c, 3, col);
        return c;
    };
    EdtInicio = edita("EdtInicio", "Período:", 0);
    EdtFim = edita("EdtFim", "a", 1);
    TpData = new core::GrupoRadio(corpo, "TpData", "Data", {"Vencimento", "Venda"}, 0);
    g->addWidget(TpData, 0, 2, 2, 1);
    DBCF = edita("DBCF", "Cliente", 3);
    DBCF->setToolTip(QStringLiteral("Digite o código do cliente"));
    BtnCF = core::CriaBotao(corpo, "BtnCF", "&C", 5);
    g->addWidget(BtnCF, 1, 4);
    LblCF = core::CriaRotulo(corpo, "LblCF", "Todos os clientes");
    g->addWidget(LblCF, 1, 5);
    Pessoa = new core::GrupoRadio(corpo, "Pessoa", "Pessoa", {"&Física", "&Jurídica", "&Ambas"}, 0);
    g->addWidget(Pessoa, 0, 6, 2, 1);
    DBESTADO = caixa("DBESTADO", "UF", 0);
    DBESTADO->addItems(parties::EstadosParte());
    // Leaving the state: one other than none and "EX" must be in the state table.
    saidaEstado_ = parties::AoSair(DBESTADO, [this] { parties::EstadoCadastrado(DBESTADO); });
    DBCidade = caixa("DBCidade", "Cidade", 1);
    DBVend = caixa("DBVend", "Vendedor", 2);
    LblVend = core::CriaRotulo(corpo, "LblVend");
    g->addWidget(LblVend, 4, 2);
    DbFPG = caixa("DbFPG", "Forma Pgto", 3);
    LblFPG = core::CriaRotulo(corpo, "LblFPG");
    g->addWidget(LblFPG, 4, 3);
    DBAtendente = caixa("DBAtendente", "Atendente", 5);
    LblAtendente = core::CriaRotulo(corpo, "LblAtendente");
    g->addWidget(LblAtendente, 4, 5);
    MostrarVinculados = new QCheckBox(QStringLiteral("Mostrar Clientes Vinculados"), corpo);
    MostrarVinculados->setObjectName(QStringLiteral("MostrarVinculados"));
    g->addWidget(MostrarVinculados, 3, 6);
    v->addLayout(g);

    CRec = new core::ListaMarcacao(corpo, QStringLiteral("DBGrid1"), QStringLiteral("bdev"), QStringLiteral("UM"),
                                   [](db::DataSet& l) { return l[QStringLiteral("Valor")].asFloat(); });
    using C = core::ListaMarcacao::Coluna;
    using F = core::ListaMarcacao::Formato;
    CRec->setColunas({C{QStringLiteral("Codigo"), QStringLiteral("Código")}, C{QStringLiteral("Nome"), QStringLiteral("Nome")},
                      C{QStringLiteral("CIDADE"), QStringLiteral("Cidade")}, C{QStringLiteral("ESTADO"), QStringLiteral("UF")},
                      C{QStringLiteral("FJ"), QStringLiteral("FJ")}, C{QStringLiteral("Vendedor"), QStringLiteral("Vendedor")},
                      C{QStringLiteral("Valor"), QStringLiteral("Valor"), F::Valor},
                      C{QStringLiteral("AT_COBRANCA"), QStringLiteral("Atendente")}, C{QStringLiteral("bdev"), QStringLiteral("Marca")}});
    CRec->setLegendas(QStringLiteral("&Todos"), QStringLiteral("Des&marca"));
    CRec->Grade->setToolTip(QStringLiteral("Duplo clique ou tecle ENTER para marcar/desmarcar"));
    v->addWidget(CRec, 1);

    auto* botoes = new QHBoxLayout;
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar", 5);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar", 10);
    BtnVincular = core::CriaBotao(corpo, "BtnVincular", "&Vincular", 3);
    BtnDistribuir = core::CriaBotao(corpo, "BtnDistribuir", "&Distribuir", 3);
    BtnGravar = core::CriaBotao(corpo, "BtnGravar", "&Gravar", 9);
    LblProc = core::CriaRotulo(corpo, "LblProc");
    for (QWidget* w : std::initializer_list<QWidget*>{BtnFiltrar, BtnLimpar, BtnVincular, BtnDistribuir, BtnGravar, LblProc})
        botoes->addWidget(w);
    botoes->addStretch();
    v->addLayout(botoes);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnGravar->setEnabled(false);

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnVincular, [this] { BtnVincularClick(); });
    Liga(BtnDistribuir, [this] { BtnDistribuirClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    Liga(BtnCF, [this] {
        const QVariantMap r = core::escolheEmTela(
            {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), true}}}, this, QStringLiteral("BtnCF"));
        if (r.isEmpty())
            return;
        DBCF->setText(r.value(QStringLiteral("CODIGO")).toString());
        LblCF->setText(r.value(QStringLiteral("NOME")).toString());
        DBCF->setFocus();
    });
    connect(DBCF, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.trimmed().size() > 5 && Bib::AbreCliforn(QStringLiteral("C"), t.trimmed()))
            LblCF->setText(DM->CF[QStringLiteral("NOME")].asString());
    });
    connect(DBESTADO, &QComboBox::currentTextChanged, this, [this] { DBESTADOChange(); });
    connect(DBVend, &QComboBox::currentIndexChanged, this, [this] { LblVend->setText(DBVend->currentData().toString()); });
    connect(DbFPG, &QComboBox::currentIndexChanged, this, [this] {
        LblFPG->setText(DbFPG->currentText().trimmed().size() == 2 ? DbFPG->currentData().toString() : QString());
    });
    connect(DBAtendente, &QComboBox::currentIndexChanged, this, [this] {
        LblAtendente->setText(DBAtendente->currentData().toString());
        if (!DBAtendente->currentText().isEmpty())
            MostrarVinculados->setChecked(true);
    });
}

void TFrmCobrVinculacao::formShow()
{
    const auto enche = [](QComboBox* c, const QString& sql, const QVariantList& valores = {}) {
        c->clear();
        c->addItem(QString(), QString());
        QSqlQuery& q = DM->connection().select(sql, valores);
        while (q.next())
            c->addItem(q.value(0).toString().trimmed(), q.value(1).toString());
        q.finish();
    };
    // The payment forms that make receivables and are active.
    enche(DbFPG, QStringLiteral("select codigo, nome from fpg where ctarec=? and ativo=? order by codigo"), {true, true});
    enche(DBVend, QStringLiteral("select codigo, nome from vendedor order by nome"));
    PeriodoPadrao(EdtInicio, EdtFim);
    AbreAtendentesAtivos(DBAtendente);
    BtnLimparClick();
}

void TFrmCobrVinculacao::DBESTADOChange()
{
    DBCidade->clear();
    const QString uf = DBESTADO->currentText().trimmed();
    // Abroad ("EX") has no municipalities to list.
    if (uf.isEmpty() || uf == QLatin1String("EX"))
        return;
    if (!Bib::AchaMunicipio(uf, QString())) {
        ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Digite um estado válido."), ui::Icon::Error);
        DBESTADO->setCurrentIndex(0);
        DBESTADO->setFocus();
        return;
    }
    DBCidade->addItem(QString());
    db::DataSet& m = DM->Municipios;
    for (m.first(); !m.eof(); m.next())
        DBCidade->addItem(m[QStringLiteral("MUNICIPIO")].asString().trimmed());
    DBCidade->setToolTip(QStringLiteral("Selecione a cidade desejada"));
}

CriteriosCobranca TFrmCobrVinculacao::Criterios() const
{
    CriteriosCobranca c;
    c.filial = core::principal().vFilial;
    Bib::TentaConverteData(EdtInicio->text(), &c.inicio);
    Bib::TentaConverteData(EdtFim->text(), &c.fim);
    c.data = TpData->currentIndex() == 1 ? CriteriosCobranca::Data::Venda : CriteriosCobranca::Data::Vencimento;
    c.cliente = DBCF->text().trimmed();
    c.fj = Pessoa->currentIndex() == 0 ? QStringLiteral("F") : Pessoa->currentIndex() == 1 ? QStringLiteral("J") : QString();
    c.uf = DBESTADO->currentText();
    c.cidade = DBCidade->currentText();
    c.vendedor = DBVend->currentText();
    c.fpg = DbFPG->currentText();
    c.atendente = DBAtendente->currentText();
    c.mostrarVinculados = MostrarVinculados->isChecked();
    return c;
}

void TFrmCobrVinculacao::BtnFiltrarClick()
{
    const CondicaoCobranca condicao = CondicaoVinculacao(Criterios());
    filtrado_ = FiltraCobranca(EdtInicio, EdtFim, *CRec, SqlVinculacao(condicao), condicao.valores) || filtrado_;
}

void TFrmCobrVinculacao::BtnLimparClick()
{
    CRec->Lista.close();
    CRec->zeraTotais();
    filtrado_ = false;
    Pessoa->setCurrentIndex(0);
    DBCF->clear();
    for (QComboBox* c : {DbFPG, DBVend, DBESTADO, DBCidade, DBAtendente})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    MostrarVinculados->setChecked(false);
    for (QLabel* l : {LblAtendente, LblVend, LblCF, LblFPG})
        l->clear();
}

void TFrmCobrVinculacao::vinculaAtual(const QString& atendente)
{
    db::DataSet& l = CRec->Lista;
    l.edit();
    l[QStringLiteral("AT_COBRANCA")] = atendente;
    l.post();
    CRec->marcaAtual(false);
}

void TFrmCobrVinculacao::BtnVincularClick()
{
    if (!TemMarcadas(*CRec))
        return;
    TFrmCobrVinc_At dlg(this);
    dlg.MostraMarcadas(CRec->qtde(), CRec->total(), QStringLiteral("clientes"));
    CRec->soMarcadas(true);
    if (ui::ui().runModal(dlg) == ui::mrOk) {
        const QString atendente = dlg.Atendente();
        db::DataSet& l = CRec->Lista;
        CRec->soMarcadas(false);
        for (l.first(); !l.eof(); l.next()) {
            if (!CRec->marcada())
                continue;
            vinculaAtual(atendente);
        }
        CRec->zeraTotais();
        BtnGravar->setEnabled(true);
    }
    CRec->soMarcadas(false);
    CRec->Lista.first();
}

void TFrmCobrVinculacao::BtnDistribuirClick()
{
    if (!TemMarcadas(*CRec))
        return;
    QStringList atendentes;
    db::Query& a = DM->Atendente;
    for (a.first(); a.active() && !a.eof(); a.next())
        atendentes << a[QStringLiteral("CODIGO")].asString().trimmed();
    if (atendentes.isEmpty()) {
        ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Não há atendentes ativos para distribuir os clientes."),
                         ui::Icon::Error);
        return;
    }
    if (ui::ui().message(QStringLiteral("Atenção!"),
                         QStringLiteral("Você irá vincular automaticamente os clientes marcados,\rdistribuindo de forma "
                                        "sequencial pelos atendentes."),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    db::DataSet& l = CRec->Lista;
    l.setIndexFieldNames(QStringLiteral("Nome"));
    std::vector<bool> marcadas;
    std::vector<QString> atual;
    for (l.first(); !l.eof(); l.next()) {
        marcadas.push_back(CRec->marcada());
        atual.push_back(l[QStringLiteral("AT_COBRANCA")].asString());
    }
    const std::vector<QString> novos = DistribuiAtendentes(marcadas, atual, atendentes);
    size_t i = 0;
    for (l.first(); !l.eof(); l.next(), ++i) {
        if (!marcadas[i])
            continue;
        vinculaAtual(novos[i]);
    }
    LblProc->setText(QStringLiteral("Proc: ") + formatNumber(100.0, 1) + QLatin1Char('%'));
    l.first();
    BtnGravar->setEnabled(true);
    CRec->zeraTotais();
}

void TFrmCobrVinculacao::BtnGravarClick()
{
    std::vector<VinculoCliente> linhas;
    db::DataSet& l = CRec->Lista;
    for (l.first(); l.active() && !l.eof(); l.next())
        linhas.push_back({l[QStringLiteral("Codigo")].asString().trimmed(), l[QStringLiteral("AT_LIDO")].asString(),
                          l[QStringLiteral("AT_COBRANCA")].asString()});
    if (!GravaCobranca(kCaption, [&linhas] { return GravaVinculos(DM->connection(), linhas); },
                       QStringLiteral("Não foi possível gravar os vínculos.")))
        return;
    BtnGravar->setEnabled(false);
    setModalResult(ui::mrOk);
}

void TFrmCobrVinculacao::BtnVisClick(QObject*)
{
    PlanilhaCobranca p;
    p.titulo = QStringLiteral("Vinculação de Clientes aos Atendentes");
    p.periodo = QStringLiteral("Período: ") + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text();
    p.colunas = {{QStringLiteral("Codigo"), QStringLiteral("Código")}, {QStringLiteral("Nome"), QStringLiteral("Nome")},
                 {QStringLiteral("CIDADE"), QStringLiteral("Cidade")}, {QStringLiteral("ESTADO"), QStringLiteral("UF")},
                 {QStringLiteral("FJ"), QStringLiteral("FJ")}, {QStringLiteral("Vendedor"), QStringLiteral("Vendedor")},
                 {QStringLiteral("Valor"), QStringLiteral("Valor"), true},
                 {QStringLiteral("AT_COBRANCA"), QStringLiteral("Atendente")}};
    ExportaPlanilhaCobranca(CRec->Lista, p, LblProc);
}

void TFrmCobrVinculacao::BtnImpClick()
{
    if (!filtrado_ || !CRec->Lista.active()) {
        ui::showMessage(QStringLiteral("Filtre os clientes antes de gerar o relatório."));
        return;
    }
    TFrmRCobrVinc r(CRec->Lista, windowTitle(),
                    QStringLiteral("Período: ") + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text(), this);
    r.QRPreview();
    CRec->Lista.first();
}

bool TFrmCobrVinculacao::formCloseQuery()
{
    return !BtnGravar->isEnabled() || AbandonaAlteracoes(kCaption);
}

} // namespace nvx::receivables
