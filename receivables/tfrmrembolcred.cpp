/*
 * Builds a remittance file from groups of instalments that the user marks in a grid. Filtering
 * loads parcelas_ and sums it into the rows of AxRemBol, one per instalment number with three
 * arrears classes; clicks toggle a class between unmarked and "S". "Boletos" composes the records
 * of the marked groups into registros_ and turns their marks to "E", and it may be pressed again
 * for further groups. "Gravar" closes the records with a trailer and writes them together with the
 * instalments. The marks, the escrita flags and the two pairs of totals describe the same state
 * and must change together.
 */
#include "receivables/tfrmrembolcred.h"
#include "boleto/legacy/banks/registrofixo.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "receivables/arquivoremessa.h"
#include "receivables/etaparemessa.h"
#include "receivables/listasetbol.h"
#include "receivables/configboleto.h"
#include "receivables/pagadorboleto.h"
#include "receivables/remessas/remessaparcelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <map>

namespace nvx::receivables {

using core::DM;

namespace {

// The three classes: count, value and mark fields, and the arrears class they hold.
struct Classe {
    const char *qt, *vl, *imp, *codigo;
};
// The position in this table is the class number, and it is also the order of the column triples
// in the grid. Reordering the entries would break classeDe, the grouping in BtnFiltrarClick and
// the column arithmetic in GrdCellClick.
constexpr Classe kClasses[] = {{"QTDIA", "VLDIA", "IMPDIA", "0"},
                               {"QTATR1", "VLATR1", "IMPATR1", "1"},
                               {"QTATR2", "VLATR2", "IMPATR2", "2"}};

// Text that is not a number converts to 0 and so falls in the first class; a number above 2 is
// held to the last one.
const Classe& classeDe(const QString& imp)
{
    return kClasses[std::clamp(imp.toInt(), 0, 2)];
}

// The marks drawn in colour: "S" red (to send), "E" green (in the file).
class GradeGrupos : public QIdentityProxyModel {
public:
    GradeGrupos(QAbstractItemModel* fonte, QObject* pai) : QIdentityProxyModel(pai) { setSourceModel(fonte); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Column 0 is the instalment number and is followed by triples of count, value and mark,
        // so the marks sit in columns 3, 6 and 9. Only their text colour is replaced; other roles
        // and columns pass through.
        if (role == Qt::ForegroundRole && index.column() % 3 == 0 && index.column() > 0) {
            const QString m = QIdentityProxyModel::data(index, Qt::DisplayRole).toString().trimmed();
            return QColor(m == QLatin1String("S") ? Qt::red : m == QLatin1String("E") ? Qt::darkGreen : Qt::black);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

TFrmRemBolCred::TFrmRemBolCred(QWidget* parent) : core::TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmRemBolCred"));
    setWindowTitle(QStringLiteral("Remessa de Boletos por Parcelas"));
    setFixedSize(820, 600);
    auto* raiz = new QVBoxLayout;
    auto* titulo = core::CriaRotulo(this, "LblProcesso", "Arquivo Remessa");
    raiz->addWidget(titulo);

    auto* g = new QGridLayout;
    DtInicio = CampoRotulado(this, g, 0, 0, "DtInicio", "Período de vencimento:");
    DtLimite = CampoRotulado(this, g, 0, 2, "DtLimite", "a");
    Pessoa = new core::GrupoRadio(this, "Pessoa", "Pessoa", {"Ambos", "Física", "Jurídica"}, 0);
    g->addWidget(Pessoa, 0, 4);
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "&Filtrar", 5);
    BtnFiltrar->setAutoDefault(false);
    g->addWidget(BtnFiltrar, 0, 5);
    raiz->addLayout(g);

    AxRemBol.addField(QStringLiteral("PARC"), db::FieldType::Integer);
    for (const Classe& c : kClasses) {
        AxRemBol.addField(QLatin1String(c.qt), db::FieldType::Integer);
        AxRemBol.addField(QLatin1String(c.vl), db::FieldType::Currency);
        AxRemBol.addField(QLatin1String(c.imp), db::FieldType::String, 1);
    }
    AxRemBol.createDataSet();
    Grd = new QTableView(this);
    Grd->setObjectName(QStringLiteral("Grd"));
    Grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* modelo = new db::DataSetModel(&AxRemBol, Grd);
    modelo->setColumns({QStringLiteral("PARC"), QStringLiteral("QTDIA"), QStringLiteral("VLDIA"), QStringLiteral("IMPDIA"),
                        QStringLiteral("QTATR1"), QStringLiteral("VLATR1"), QStringLiteral("IMPATR1"), QStringLiteral("QTATR2"),
                        QStringLiteral("VLATR2"), QStringLiteral("IMPATR2")},
                       {QStringLiteral("Parc"), QStringLiteral("Qtde"), QStringLiteral("Valor em Dia"), QStringLiteral("Env"),
                        QStringLiteral("Qtde"), QStringLiteral("Atraso 1 Parc"), QStringLiteral("Env"), QStringLiteral("Qtde"),
                        QStringLiteral("Atraso >1 Parc"), QStringLiteral("Env")});
    // The identity proxy keeps rows and columns as they are in the source, so a clicked index can
    // be used directly as a record position.
    Grd->setModel(new GradeGrupos(modelo, Grd));
    raiz->addWidget(Grd, 1);

    auto* totais = new QHBoxLayout;
    // Adds a caption and a value label side by side and returns the value label, which is the one
    // updated later.
    const auto rotulo = [&](const char* texto, const char* nome, const char* inicial) {
        totais->addWidget(core::CriaRotulo(this, "", texto));
        QLabel* l = core::CriaRotulo(this, nome, inicial);
        totais->addWidget(l);
        return l;
    };
    Total = rotulo("Total:", "Total", "0");
    Qtde = rotulo("Marcados:", "Qtde", "0");
    Valor = rotulo("", "Valor", "0,00");
    // The temporary byte array lives until the end of this full expression, so the pointer taken
    // from it is valid for the whole call but must not be kept.
    QtdeArqBol = rotulo(u8("Conteúdo do Arquivo de Remessa:  Qtde Boletos:").toUtf8().constData(), "QtdeArqBol", "0");
    ValorArqBol = rotulo("Valor:", "ValorArqBol", "0,00");
    raiz->addLayout(totais);

    auto* b = new QGridLayout;
    criaCamposBanco(this, b);
    raiz->addLayout(b);

    auto* progresso = new QHBoxLayout;
    LblOp = core::CriaRotulo(this, "LblOp");
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    QtProc = core::CriaRotulo(this, "QtProc", "Processados: 0");
    progresso->addWidget(LblOp);
    progresso->addWidget(Barra1, 1);
    progresso->addWidget(QtProc);
    raiz->addLayout(progresso);

    // Puts this screen's content above what the base form has already laid out. The cast relies on
    // the base form's layout being a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, raiz, 1);
    BtnOK->setText(QStringLiteral("Boletos"));
    BtnOK->setToolTip(QStringLiteral("Gera o arquivo"));
    // Both action buttons start disabled: this one is enabled by a finished filter, BtnGravar by
    // the first groups added to the file.
    BtnOK->setEnabled(false);
    BtnCancelar->setText(QStringLiteral("Sair"));
    BtnGravar = core::CriaBotao(Panel1, "BtnGravar", "Gravar", 0, "Grava o arquivo");
    BtnGravar->setAutoDefault(false);
    BtnGravar->setEnabled(false);
    BtnGravar->setGeometry(123, 8, 82, 25);
    BtnCancelar->setGeometry(216, 8, 82, 25);

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    connect(Grd, &QTableView::clicked, this, [this](const QModelIndex& i) {
        core::Protegido([this, i] {
            // View rows count from 0 and records from 1. The record must be set first, because
            // GrdCellClick works on the current one.
            AxRemBol.setRecNo(i.row() + 1);
            GrdCellClick(i.column());
        });
    });
    core::LISTA_IMAGENS(this);
}

TFrmRemBolCred::~TFrmRemBolCred() = default;

void TFrmRemBolCred::formShow()
{
    CarregaSetBol(DBSetBol);
}

QString TFrmRemBolCred::codigoSetBol() const
{
    return SetBolEscolhido(DBSetBol).codigo;
}

void TFrmRemBolCred::mostraMarcados()
{
    Qtde->setText(formatNumber(qtMarcados_, 0));
    Valor->setText(formatMoney(vlMarcados_.toDouble(), 2));
}

// Dates that do not convert put the focus on their field and leave before anything on the screen
// has changed.
void TFrmRemBolCred::BtnFiltrarClick()
{
    QDate inicio, fim;
    if (!Bib::TentaConverteData(DtInicio->text(), &inicio)) {
        DtInicio->setFocus();
        return;
    }
    if (!Bib::TentaConverteData(DtLimite->text(), &fim)) {
        DtLimite->setFocus();
        return;
    }
    core::Ampulheta ampulheta;
    LblOp->setText(QStringLiteral("Filtrando boletos..."));
    // These controls are not enabled again here, so the screen works on one filter result. Marks,
    // counters and registros_ all refer to that result, and loading another over it would leave
    // them pointing at other instalments.
    for (QWidget* w : std::initializer_list<QWidget*>{Pessoa, DtInicio, DtLimite, BtnFiltrar})
        w->setEnabled(false);
    parcelas_ = FiltraParcelasCred(DM->connection(), inicio, fim, Pessoa->currentIndex(), core::agoraServidor().date());
    Total->setText(QString::number(parcelas_.size()));
    AxRemBol.emptyDataSet();
    // The map sorts the rows by instalment number, and a new entry starts with zero counts and
    // values. Three instalments with parc 2, class "1" and 100,00 each give one row with PARC 2,
    // QTATR1 3 and VLATR1 300,00, while the other two classes stay at zero.
    std::map<int, std::array<std::pair<int, Currency>, 3>> grupos;
    for (const ParcelaCred& p : parcelas_) {
        auto& g = grupos[p.parc][size_t(p.imp.toInt())];
        ++g.first;
        g.second += p.valor;
    }
    for (const auto& [parc, classes] : grupos) {
        AxRemBol.append();
        AxRemBol[QStringLiteral("PARC")] = parc;
        for (size_t i = 0; i < 3; ++i) {
            AxRemBol[QLatin1String(kClasses[i].qt)] = classes[i].first;
            AxRemBol[QLatin1String(kClasses[i].vl)] = classes[i].second;
            AxRemBol[QLatin1String(kClasses[i].imp)] = QString();
        }
        AxRemBol.post();
    }
    AxRemBol.first();
    LblOp->clear();
    BtnOK->setEnabled(true);
}

// Toggles the mark of the group under the click. Any of a group's three columns will do, so the
// count and the value react like the mark itself.
void TFrmRemBolCred::GrdCellClick(int coluna)
{
    if (coluna < 1 || coluna > 9 || !AxRemBol.active() || AxRemBol.isEmpty())
        return;
    // Integer division maps columns 1 to 3 to class 0, 4 to 6 to class 1 and 7 to 9 to class 2;
    // column 5 gives (5 - 1) / 3 = 1.
    const Classe& c = kClasses[(coluna - 1) / 3];
    const int qt = AxRemBol[QLatin1String(c.qt)].asInteger();
    const QString marca = AxRemBol[QLatin1String(c.imp)].asString().trimmed();
    // An empty group has nothing to send, and "E" is final: its records are already in registros_
    // and cannot be taken out by a click.
    if (qt == 0 || marca == QLatin1String("E"))
        return;
    const Currency vl = AxRemBol[QLatin1String(c.vl)].asCurrency();
    const bool marcar = marca.isEmpty();
    AxRemBol.edit();
    AxRemBol[QLatin1String(c.imp)] = marcar ? QStringLiteral("S") : QString();
    AxRemBol.post();
    // The whole group is added or taken away, so qtMarcados_ counts boletos and not groups. The
    // value was read from the same row, which keeps both totals in step with the marks.
    qtMarcados_ += marcar ? qt : -qt;
    if (marcar)
        vlMarcados_ += vl;
    else
        vlMarcados_ -= vl;
    mostraMarcados();
}

// Adds the marked groups to the records in memory. All checks, questions and record building come
// before the first change to the screen's state, so each early return leaves marks and totals as
// they were and the button can be pressed again.
void TFrmRemBolCred::BtnOKClick()
{
    // Once records exist, the bank is the one they were composed for. The first three characters
    // of the code select the bank's layout.
    const QString codigo = registros_.isEmpty() ? codigoSetBol() : codigoArquivo_;
    const QString banco = codigo.left(3);
    if (!TemRemessaParcelas(banco)) {
        ui::showMessage(u8("Não existe rotina de remessa de boletos para este banco.\rEntre em contato com o suporte."));
        return;
    }
    if (qtMarcados_ == 0) {
        ui::showMessage(QStringLiteral("Marque os boletos antes de continuar"));
        return;
    }
    if (banco == QLatin1String("001") && (Carteira->text().trimmed().isEmpty() || Variacao->text().trimmed().isEmpty())) {
        ui::showMessage(u8("Selecione o Banco, digite a carteira e a variação antes de continuar"));
        return;
    }
    QString nome;
    DadosRemessa d;
    if (!dadosDoArquivo(codigo, &nome, &d))
        return;
    db::Connection& c = DM->connection();
    const CamposParcelas campos = camposParcelas();

    // The marked groups' details composed first, their notices gathered: nothing is
    // added to the file when one is refused or the notices are not accepted.
    QByteArrayList novos;
    // The question about replacing belongs to the first press only; later presses add to the file
    // already begun.
    if (registros_.isEmpty()) {
        if (QFileInfo::exists(nome) && !ui::confirm(u8("O arquivo %1 já existe. Substituir?").arg(nome)))
            return;
    }
    std::vector<size_t> escritas;
    QStringList avisos;
    QString recusa;
    {
        core::Ampulheta ampulheta;
        QStringList clientes;
        // Collects the positions of the instalments to add. locate moves to the row of the
        // instalment's number, where the mark of its own class decides; instalments written by an
        // earlier press are skipped.
        for (size_t i = 0; i < parcelas_.size(); ++i) {
            const ParcelaCred& p = parcelas_[i];
            if (p.escrita || !AxRemBol.locate(QStringLiteral("PARC"), p.parc)
                || AxRemBol[QLatin1String(classeDe(p.imp).imp)].asString().trimmed() != QLatin1String("S"))
                continue;
            escritas.push_back(i);
            clientes << p.cliforn;
        }
        // The customers are read together before the loop, which then only looks them up by code.
        const std::map<QString, PagadorBoleto> pagadores = PagadorBoleto::leVarios(c, QStringLiteral("C"), clientes);
        // A failure while composing, such as the missing customer thrown below, comes back as
        // text; an empty text means that every record was built.
        recusa = FalhaDaEtapa([&] {
            if (registros_.isEmpty())
                novos << HeaderParcelas(banco, d, campos);
            // Record numbers run on across presses. On the first press the header is record 1, so
            // the first detail gets 2; with a header and five details already kept, the next
            // detail gets 7.
            int sequencia = int(registros_.size() + novos.size());
            for (const size_t i : escritas) {
                const ParcelaCred& p = parcelas_[i];
                const auto achado = pagadores.find(p.cliforn);
                if (achado == pagadores.end())
                    throw std::runtime_error(u8("Cliente %1 do título %2 não encontrado.")
                                                 .arg(p.cliforn, DocumentoParcela(p.nped, p.compl_))
                                                 .toStdString());
                novos << DetalheParcelas(banco, d, campos, {p.nped, p.compl_, p.dtpgto, p.valor, achado->second}, ++sequencia);
                const QString aviso = AvisoEnderecoParcela(banco, achado->second);
                // Instalments of one customer can give the same notice, so each text is kept once.
                if (!aviso.isEmpty() && !avisos.contains(aviso))
                    avisos << aviso;
            }
        });
    }
    if (!recusa.isEmpty()) {
        ui::showMessage(recusa);
        return;
    }
    if (!avisos.isEmpty() && !ui::confirm(avisos.join(QStringLiteral("\r\r")) + u8("\r\rGravar o arquivo com os endereços cortados?")))
        return;
    // Runs for the first accepted press only. The file becomes a member after it was created, so a
    // failure here leaves the bank and the name open to change; after success they are locked,
    // because the records depend on them.
    if (!arquivo_) {
        auto arquivo = std::make_unique<ArquivoRemessa>(nome);
        if (!arquivo->cria()) {
            ui::showMessage(u8("Ocorreu um erro na criação do arquivo"));
            return;
        }
        arquivo_ = std::move(arquivo);
        codigoArquivo_ = codigo;
        contaArquivo_ = d.config.CONTA;
        for (QWidget* w : std::initializer_list<QWidget*>{DBSetBol, NomeArq, BtnSelArq})
            w->setEnabled(false);
    }
    // From here on the press is committed: records, flags, marks and totals are updated together.
    // The escrita flag keeps these instalments out of the next press.
    registros_ += novos;
    for (const size_t i : escritas) {
        parcelas_[i].escrita = true;
        parcelas_[i].ndocto = DocumentoParcela(parcelas_[i].nped, parcelas_[i].compl_);
    }
    for (AxRemBol.first(); !AxRemBol.eof(); AxRemBol.next())
        for (const Classe& k : kClasses)
            if (AxRemBol[QLatin1String(k.imp)].asString().trimmed() == QLatin1String("S")) {
                AxRemBol.edit();
                AxRemBol[QLatin1String(k.imp)] = QStringLiteral("E");
                AxRemBol.post();
            }
    AxRemBol.first();
    // The marked totals move to the file's totals and start again from zero, matching the marks
    // that have just become "E".
    qtArquivo_ += qtMarcados_;
    vlArquivo_ += vlMarcados_;
    qtMarcados_ = 0;
    vlMarcados_ = Currency();
    mostraMarcados();
    QtdeArqBol->setText(formatNumber(qtArquivo_, 0));
    ValorArqBol->setText(formatMoney(vlArquivo_.toDouble(), 2));
    BtnGravar->setEnabled(true);
}

void TFrmRemBolCred::BtnGravarClick()
{
    if (!arquivo_ || registros_.isEmpty())
        return;
    // The trailer goes on a copy, so registros_ stays open: after a failure the user can save
    // again or add more groups without a trailer in the middle. With a header and five details the
    // trailer is record 7.
    QByteArrayList linhas = registros_;
    linhas << TrailerParcelas(int(linhas.size()) + 1);
    QString erro;
    {
        core::Ampulheta ampulheta;
        erro = FalhaDaEtapa([&] {
            // The check stands before the write, so records that it refuses reach neither the file
            // nor the instalments.
            cobranca::ConferirRegistros(linhas, 400, codigoArquivo_.left(3));
            GravaRemessaParcelasCred(DM->connection(), *arquivo_, cobranca::TextoArquivo(linhas), parcelas_, codigoArquivo_,
                                     contaArquivo_);
        });
    }
    if (!erro.isEmpty()) {
        ui::showMessage(erro);
        return;
    }
    // Set before the form is closed, so that formCloseQuery lets it go without a question.
    gravado_ = true;
    qtArquivo_ = 0;
    setModalResult(ui::mrOk);
}

bool TFrmRemBolCred::formCloseQuery()
{
    // Only groups already added to the file call for the question; groups that are just marked are
    // dropped silently.
    if (gravado_ || qtArquivo_ == 0)
        return true;
    if (!SaiSemGravar())
        return false;
    // The private file goes with the screen's changes.
    arquivo_.reset();
    return true;
}

} // namespace nvx::receivables
