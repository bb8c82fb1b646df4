// The work of the import of emitted documents: the month's files read into the work
// table, each row's items matched, and the rows recorded as operations, reversals
// and correction letters, each with its row's mark in the same transaction.
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/validaie.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/sat/tcfe.h"
#include "fiscal/printing/sat/tcfecanc.h"
#include "invoicing/cancellation/cancelamentonf.h"
#include "invoicing/impressaonfe.h"
#include "invoicing/not_authorised/tfrmnfemitidas.h"
#include "invoicing/posterior/nfeexterna.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/digitos.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace nvx::invoicing {

namespace {

using core::DM;

// MarcaLinha and GravaLinha reach the database through here, so inside a transaction opened on
// this same connection, as in CriarCCE, their statements belong to that transaction and are undone
// with it.
db::Connection& conexao()
{
    return DM->connection();
}

// The document type of a fiscal model.
QString TipoDoModelo(int modelo)
{
    // The model comes from the document itself or from two digits of its key; an event naming a
    // key with model 55 is therefore listed as "NE", the type its note carries. A model not listed
    // here gives an empty type.
    switch (modelo) {
    case 55: return QStringLiteral("NE");
    case 65: return QStringLiteral("NC");
    case 59: return QStringLiteral("CE");
    default: return QString();
    }
}

// The party letter of an operation code.
QString LetraDaOperacao(const QString& op)
{
    // The size test has to come first: a string always contains the empty one, so an operation not
    // found (empty code) would otherwise count as a customer's, and a two-character code such as
    // "12" would match as a run of the list. Both give "F", as does the reversal code "0".
    return op.size() == 1 && QStringLiteral("1234EFIJKLNS").contains(op) ? QStringLiteral("C") : QStringLiteral("F");
}

// The operation name the main window shows for a code; empty for the others.
QString NomeDaOperacao(const QString& op)
{
    // ImportarNota changes the context's operation name only when this gives one, so for a code
    // left out of the table the name already shown stays.
    static const QHash<QString, QString> nomes = {
        {QStringLiteral("1"), QStringLiteral("Exame")},     {QStringLiteral("2"), QStringLiteral("Venda")},
        {QStringLiteral("3"), QStringLiteral("Dev.Exame")}, {QStringLiteral("4"), QStringLiteral("Dev.Venda")},
        {QStringLiteral("7"), QStringLiteral("Dev.Consig")}, {QStringLiteral("8"), QStringLiteral("Dev.Compra")},
        {QStringLiteral("K"), QStringLiteral("Doação")},    {QStringLiteral("Q"), QStringLiteral("Dev S Csg")}};
    return nomes.value(op);
}

// One row of the work table written from its columns, every value bound.
void GravaLinha(const QVariantMap& campos)
{
    // Names and values are gathered in one pass over the map, so the nth placeholder matches the
    // nth column whatever the order of the caller's list. Columns the caller leaves out are not
    // named in the insert; later steps rely on that, as an event row is recognised by its empty
    // ES. The keys go into the statement as text, so they must be column names written in the
    // code, never data read from a file.
    QStringList nomes, marcas;
    QVariantList valores;
    for (auto i = campos.cbegin(); i != campos.cend(); ++i) {
        nomes << i.key();
        marcas << QStringLiteral("?");
        valores << i.value();
    }
    conexao().exec(QStringLiteral("insert into nfemitidas (%1) values (%2)").arg(nomes.join(u','), marcas.join(u',')),
                   valores);
}

// A valid CNPJ or CPF: its check digits hold and it is not one digit repeated.
bool DocumentoAceito(const QString& digitos)
{
    // The length is tested before the first digit is read, which also covers an empty string. 11
    // digits is a CPF, 14 a CNPJ.
    if (digitos.size() != 11 && digitos.size() != 14)
        return false;
    // A number such as 11111111111 satisfies the check digit arithmetic although it identifies
    // nobody, so repetition needs a test of its own.
    if (digitos.count(digitos.at(0)) == digitos.size())
        return false;
    return nfe::DocumentoValido(digitos);
}

} // namespace

const TFrmNFEmitidas::DadosEmpresa& TFrmNFEmitidas::Empresa() const
{
    // The row is read at the first call and kept until "Carregar" resets it. A branch without a
    // row is kept too, as empty texts, and not queried again at each call.
    if (!empresa_) {
        db::Query q(&conexao());
        q.setSql(QStringLiteral("select dirnfe, cgc, crt from empresa where filial=:filial"));
        q.setParam(QStringLiteral("filial"), core::principal().vFilial);
        q.open();
        DadosEmpresa e;
        if (!q.eof()) {
            e.dirnfe = q[QStringLiteral("DIRNFE")].asString().trimmed();
            e.cnpj = SoDigitos(q[QStringLiteral("CGC")].asString());
            e.simples = q[QStringLiteral("CRT")].asString().trimmed() == QLatin1String("1");
        }
        empresa_ = e;
    }
    return *empresa_;
}

QString TFrmNFEmitidas::PastaNFe() const
{
    // The trailing separator lets callers append a bare file name. The month is taken from the
    // field at each call, so the rows of the work table are found on disk only while the field
    // still holds the month they were listed from.
    return Empresa().dirnfe + QLatin1Char('/') + AnoMes->text().trimmed() + QLatin1Char('/');
}

QString TFrmNFEmitidas::PastaSAT() const
{
    return Empresa().dirnfe + QStringLiteral("/SAT") + core::principal().vSerieSAT.trimmed() + QStringLiteral("/VENDAS/")
        + AnoMes->text().trimmed() + QLatin1Char('/');
}

QString TFrmNFEmitidas::PastaSATCanc() const
{
    return Empresa().dirnfe + QStringLiteral("/SAT") + core::principal().vSerieSAT.trimmed()
        + QStringLiteral("/CANCELAMENTOS/") + AnoMes->text().trimmed() + QLatin1Char('/');
}

QString TFrmNFEmitidas::ArquivoDaLinha() const
{
    // The work table keeps the bare file name, so the folder is worked out again from the row: a
    // type other than CE is in the NF-e folder, a CE name starting with "ADC" in the SAT
    // cancellations and any other CE name in the SAT sales. CarregaSATCanc skips the same three
    // letters to reach the key.
    const QString arquivo = NFE[QStringLiteral("ARQXML")].asString().trimmed();
    if (NFE[QStringLiteral("TPNF")].asString().trimmed() != QLatin1String("CE"))
        return PastaNFe() + arquivo;
    return (arquivo.startsWith(QLatin1String("ADC")) ? PastaSATCanc() : PastaSAT()) + arquivo;
}

void TFrmNFEmitidas::MarcaLinha(const QString& sets, const QVariantList& valores)
{
    // The file name is what identifies a row. It is added last because its placeholder follows
    // those of `sets`, so `valores` must hold exactly one value for each "?" in `sets`, in the
    // same order. No transaction is opened here: the update joins the caller's when there is one.
    QVariantList v = valores;
    v << NFE[QStringLiteral("ARQXML")].asString();
    conexao().exec(QStringLiteral("update nfemitidas set ") + sets + QStringLiteral(" where arqxml=?"), v);
}

void TFrmNFEmitidas::Ignora(const QString& arquivo, const QString& linha)
{
    Memo1->appendPlainText(linha + arquivo);
    // A file listed by an earlier run may still have its row. The failed insert is noted in the
    // history and not passed on, so the caller simply ends with this file.
    try {
        GravaLinha({{QStringLiteral("ARQXML"), arquivo}, {QStringLiteral("PROD_OK"), int(Ignorada)}});
    } catch (const std::exception&) {
        Memo1->appendPlainText(QStringLiteral("Arquivo já listado: ") + arquivo);
    }
}

// ---------------------------------------------------------------- "Carregar"

void TFrmNFEmitidas::BtnCarregarClick()
{
    core::Ampulheta ampulheta;
    Memo1->clear();
    // Everything remembered from an earlier run is dropped, because the month, the company data,
    // the operation table or the registry may have changed since. The name in use goes together
    // with the kept documents: left behind, it could put a document of the earlier listing back
    // among the new ones.
    empresa_.reset();
    servicoConfigurado_ = false;
    operacoes_.clear();
    partes_.clear();
    lidas_.clear();
    emUso_.clear();
    const auto lista = [](const QString& pasta) {
        // Bare names sorted by name, so a folder is read in the same order each time. A folder
        // that doesn't exist gives an empty list, and the run then ends with nothing added.
        return QDir(pasta).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    };
    // One file's failure must not end the run: an exception from `carrega`, for instance an insert
    // refused by the database, becomes a history line and the next file follows. The bar advances
    // for failed files as well, so it still reaches its end.
    const auto percorre = [this](const QStringList& arquivos, const std::function<void(const QString&)>& carrega) {
        Barra1->setRange(0, int(arquivos.size()));
        Barra1->setValue(0);
        Barra1->setVisible(true);
        QElapsedTimer pintura;
        pintura.start();
        for (const QString& a : arquivos) {
            try {
                carrega(a);
            } catch (const std::exception& e) {
                Memo1->appendPlainText(QStringLiteral("Arquivo não lido: ") + a + QStringLiteral(" - ")
                                       + QString::fromUtf8(e.what()));
            }
            Barra1->setValue(Barra1->value() + 1);
            // Events are handled at most about ten times a second; doing so after each file would
            // slow down a folder of many small ones.
            if (pintura.elapsed() >= 100) {
                QApplication::processEvents();
                pintura.restart();
            }
        }
    };
    if (vTipoNF == QLatin1String("CE")) {
        FrmNFE->Impressao().NvSAT.SetNomeDLL(QCoreApplication::applicationDirPath() + QStringLiteral("/SAT.dll"));
        // Both folders are listed before reading starts, so the label shows their sum while the
        // bar runs once for each: 40 sales and 2 cancellations show 42, with a bar of 40 and then
        // one of 2.
        const QStringList vendas = lista(PastaSAT());
        const QStringList cancelamentos = lista(PastaSATCanc());
        LblQtde->setText(QString::number(vendas.size() + cancelamentos.size()));
        percorre(vendas, [this](const QString& a) { CarregaSAT(a); });
        percorre(cancelamentos, [this](const QString& a) { CarregaSATCanc(a); });
    } else {
        try {
            // The service must be configured before its SSL part is handed to the read-ahead and
            // signatures are checked. When that fails nothing is listed, and the flag stays false
            // so that a later use of a row configures it again.
            FrmNFE->ConfiguraNFe(QStringLiteral("NE"), QStringLiteral("Nota"), QDate::currentDate());
        } catch (const std::exception& e) {
            unsetCursor();
            ui::error(QString::fromUtf8(e.what()));
            return;
        }
        servicoConfigurado_ = true;
        const QStringList arquivos = lista(PastaNFe());
        LblQtde->setText(QString::number(arquivos.size()));
        QStringList caminhos;
        for (const QString& a : arquivos)
            caminhos << PastaNFe() + a;
        // The read-ahead gets the paths in the same order as `arquivos`; results and names are
        // paired by position alone, so the two lists must not be sorted or filtered separately.
        VerificacaoAdiante adiante(FrmNFE->NvNFe->SSL(), caminhos);
        percorre(arquivos, [this, &adiante](const QString& a) {
            // The result is taken before the file is loaded, so a file whose load throws has still
            // used up its own entry and the next name doesn't receive it.
            const VerificacaoAdiante::Arquivo lido = adiante.Proximo();
            CarregaNFe(a, &lido);
        });
    }
    Barra1->setVisible(false);
    AbreLista();
}

QString TFrmNFEmitidas::AchaOP(const QString& natOp)
{
    // A nature starting with "999" marks a reversal and needs no table row; CancelarNota
    // recognises it by the same prefix. Other natures must equal an operation's name once trimmed;
    // when several share the name, the lowest code comes first. A nature without a match gives an
    // empty code, which LetraDaOperacao turns into "F".
    if (natOp.startsWith(QLatin1String("999")))
        return QStringLiteral("0");
    return conexao()
        .scalar(QStringLiteral("select codigo from tpop where nome=? order by codigo"), {natOp.trimmed()})
        .toString()
        .trimmed();
}

void TFrmNFEmitidas::CarregaNFe(const QString& arquivo, const VerificacaoAdiante::Arquivo* adiantado)
{
    const QString caminho = PastaNFe() + arquivo;
    const QString cnpj = Empresa().cnpj;
    NFeExterna lida;
    // There are three ways in: nothing read ahead, so the file is read here; read ahead, so its
    // bytes and signature result are reused; or read ahead without success, which is given the
    // same text as a file that isn't a document. That last case goes through the event branch
    // below, where the file is tried once more before being refused.
    const QString erro = !adiantado ? LeNFeExterna(*FrmNFE->NvNFe, caminho, lida)
                         : adiantado->lido
                             ? LeNFeExternaLida(*FrmNFE->NvNFe, caminho, adiantado->bytes, adiantado->assinaturaConfere, lida)
                             : QStringLiteral("Arquivo XML Inválido");
    nfe::TNotasFiscais& notas = FrmNFE->NvNFe->NotasFiscais();
    // The whole text is compared here. A refused signature gives a message that begins with the
    // same words and goes on with ": assinatura", so a prefix test at this point would send those
    // documents to the event branch.
    if (erro == QStringLiteral("Arquivo XML Inválido")) {
        // Not a document: an event file, read as one.
        nfe::TEventoNFe ev;
        bool lido = false;
        // An exception, a false result and a file without events all count as not read, so the
        // access to the first event below always has one to refer to.
        try {
            lido = ev.LerXML(caminho) && ev.Evento.Count() > 0;
        } catch (const std::exception&) {
            lido = false;
        }
        if (!lido) {
            Ignora(arquivo, QStringLiteral("Arquivo não lido: "));
            return;
        }
        const nfe::TInfEventoCollectionItem& e = ev.Evento[0];
        // The key comes from the event as sent; when that part has none, the one in the
        // authority's answer is used.
        const QString chave = e.InfEvento.chNFe.trimmed().isEmpty() ? e.RetInfEvento.chNFe.trimmed()
                                                                     : e.InfEvento.chNFe.trimmed();
        const int cStat = e.RetInfEvento.cStat;
        const bool tipo = e.InfEvento.tpEvento == nfe::teCancelamento || e.InfEvento.tpEvento == nfe::teCCe;
        // The length is tested before the issuer is taken out of the key, and the slices below
        // rely on it too. An event of another kind, one not answered with a registered status, or
        // one on another company's key is listed as ignored and never reaches the import.
        if (!tipo || (cStat != 135 && cStat != 136) || chave.size() != 44 || nfe::DocumentoEmissorDaChave(chave) != cnpj) {
            Ignora(arquivo, QStringLiteral("Evento não reconhecido: "));
            return;
        }
        const bool cancelamento = e.InfEvento.tpEvento == nfe::teCancelamento;
        // The number, series and type of the note named are cut from its 44-digit key: "55" at 20
        // gives NE, "001" at 22 gives series "1", "000001234" at 25 gives 1234. Going through a
        // number drops the leading zeros, so the series is written as it is for the notes
        // themselves. ES and CLIFORN are left out: an empty ES tells AnalisarNota that there are
        // no items, and without a party NotaCadastrada doesn't take the row for a recorded note.
        // OP is "0" for a cancellation and empty for a correction letter.
        GravaLinha({{QStringLiteral("ARQXML"), arquivo},
                    {QStringLiteral("CHAVENFE"), chave},
                    {QStringLiteral("NF"), chave.mid(25, 9).toInt()},
                    {QStringLiteral("SERIE"), QString::number(chave.mid(22, 3).toInt())},
                    {QStringLiteral("TPNF"), TipoDoModelo(chave.mid(20, 2).toInt())},
                    {QStringLiteral("OP"), cancelamento ? QStringLiteral("0") : QString()},
                    {QStringLiteral("NATOP"), cancelamento ? QStringLiteral("Cancelamento") : QStringLiteral("Carta de Correção")},
                    {QStringLiteral("DTPED"), e.InfEvento.dhEvento.toDateTime()}});
        return;
    }
    if (erro.startsWith(QStringLiteral("Arquivo XML Inválido: assinatura"))) {
        Ignora(arquivo, QStringLiteral("Assinatura inválida: "));
        return;
    }
    // The count is tested before the first note is touched, and evaluation stops there when it
    // isn't one. Both the protocol's key and its number must be present, as a signed document
    // without them was not shown to be authorised.
    if (!erro.isEmpty() || notas.Count() != 1 || notas[0].NFe().procNFe.chNFe.trimmed().isEmpty()
        || notas[0].NFe().procNFe.nProt.trimmed().isEmpty()) {
        Ignora(arquivo, QStringLiteral("Sem protocolo de autorização: "));
        return;
    }
    // Both the issuer stated in the document and the one inside its key must be the company, so a
    // document whose two sources disagree is refused.
    if (lida.emitente != cnpj || nfe::DocumentoEmissorDaChave(lida.chave) != cnpj) {
        Ignora(arquivo, QStringLiteral("Nota não emitida pela empresa: "));
        return;
    }
    // This refers to the document while it stands in the service. It is moved out into the kept
    // documents at the end of the method, so anything needed from it must be read before that.
    const nfe::TNFe& d = notas[0].NFe();
    // 1.-2.
    auto operacao = operacoes_.constFind(d.Ide.natOp);
    // An empty result is remembered as well, so a nature without an operation costs one query in
    // the run, not one for each note.
    if (operacao == operacoes_.constEnd())
        operacao = operacoes_.insert(d.Ide.natOp, AchaOP(d.Ide.natOp));
    const QString op = operacao.value();
    const QString letra = LetraDaOperacao(op);
    // 3. The recipient's registry row, created when missing and its documents valid.
    const QString documento = SoDigitos(d.Dest.CNPJCPF);
    // The letter is part of the key because one CNPJ may be both customer and supplier, with a
    // registry row of its own for each.
    const QString chaveParte = letra + documento;
    db::Connection& c = conexao();
    // A recipient met earlier in the run is not looked up again.
    const bool conhecida = partes_.contains(chaveParte);
    // A copy, empty when the recipient is new. `cliforn` refers into that copy, so the code found
    // or created below is already in it when it is put among the remembered parties.
    Parte parte = partes_.value(chaveParte);
    QString& cliforn = parte.cliforn;
    if (!conhecida && documento.isEmpty() && letra == QLatin1String("C")) {
        cliforn = QStringLiteral("000001"); // the unidentified consumer
    } else if (!conhecida) {
        db::Query q(&c);
        // The registry may hold the document as bare digits or punctuated, so both forms are
        // searched. With several matching rows the lowest code is taken, which keeps the choice
        // the same from one run to the next.
        q.setSql(QStringLiteral("select codigo from cliforn where (cgc=:a or cgc=:b) and tipo=:tipo order by codigo"));
        q.setParam(QStringLiteral("a"), documento);
        q.setParam(QStringLiteral("b"), Bib::FormataCNPJCPF(documento));
        q.setParam(QStringLiteral("tipo"), letra);
        q.open();
        if (!q.eof())
            cliforn = q[QStringLiteral("CODIGO")].asString().trimmed();
    }
    if (cliforn.isEmpty()) {
        const QString ie = d.Dest.IE.trimmed();
        const QString pessoa = documento.size() < 12 ? QStringLiteral("F") : QStringLiteral("J");
        // The state registration is checked only for a legal person that gives one. 11 digits fall
        // under 12 and make the recipient "F", 14 make it "J"; "ISENTO" in upper or lower case
        // means there is none to check.
        const bool comIE = pessoa == QLatin1String("J") && !ie.isEmpty() && ie.toUpper() != QLatin1String("ISENTO");
        if (!DocumentoAceito(documento) || (comIE && !DVs::ValidaIE(ie, d.Dest.EnderDest.UF))) {
            Memo1->appendPlainText(QStringLiteral("CNPJ/CPF ou Inscrição Estadual inválidos do destinatário: ") + arquivo);
            // Written here and not through Ignora so that the list shows which note was refused
            // and for whom. The party is not remembered, so another note of the same recipient is
            // checked again, and the document is not kept, as an ignored row is never analysed.
            GravaLinha({{QStringLiteral("ARQXML"), arquivo}, {QStringLiteral("CHAVENFE"), lida.chave},
                        {QStringLiteral("NF"), d.Ide.nNF}, {QStringLiteral("SERIE"), QString::number(d.Ide.serie)},
                        {QStringLiteral("TPNF"), TipoDoModelo(d.Ide.modelo)}, {QStringLiteral("NATOP"), d.Ide.natOp.left(50)},
                        {QStringLiteral("NOME"), d.Dest.xNome.left(70)}, {QStringLiteral("PROD_OK"), int(Ignorada)}});
            return;
        }
        const nfe::TenderDest& end = d.Dest.EnderDest;
        // Drawing the code and inserting the row that uses it stand in one transaction. It is
        // committed before the note's own row is written: if that insert then fails, the party
        // stays in the registry and a later run finds it by its document.
        db::Transaction t(c);
        const QDate hoje = core::TDataHoraServidor(c).pegaData();
        cliforn = Bib::ProximoCodigoCliforn(c, letra);
        // The texts are cut before they are bound. The postal code is a number in the document and
        // has lost its leading zeros, so it is padded back to eight digits: 1310100 becomes
        // "01310100", and zero becomes empty.
        c.exec(QStringLiteral("insert into cliforn (codigo, tipo, ativo, dtcad, dtatual, fj, tipo_cli, nome, razsocial,"
                              " endereco, num, complemento, bairro, cidade, cep, estado, cgc, cadlocal, codmun, inscr)"
                              " values (?,?,'S',?,?,?,'V',?,?,?,?,?,?,?,?,?,?,'S',?,?)"),
               {cliforn, letra, hoje, hoje, pessoa, d.Dest.xNome.left(70), d.Dest.xNome.left(70), end.xLgr.left(70),
                end.nro.left(10), end.xCpl.left(100), end.xBairro.left(50), end.xMun.left(50),
                end.CEP > 0 ? QString::number(end.CEP).rightJustified(8, u'0') : QString(), end.UF,
                Bib::FormataCNPJCPF(documento), end.cMun, ie.left(18)});
        t.commit();
    }
    // 4.
    if (!conhecida) {
        // Name, person type, state and registration are read back from the registry, not taken
        // from the document, so the row carries the registered data. The same query serves a party
        // found, one just created and the unidentified consumer.
        db::Query cf(&c);
        cf.setSql(QStringLiteral("select nome, fj, estado, inscr from cliforn where codigo=:c and tipo=:t"));
        cf.setParam(QStringLiteral("c"), cliforn);
        cf.setParam(QStringLiteral("t"), letra);
        cf.open();
        if (!cf.eof()) {
            parte.nome = cf[QStringLiteral("NOME")].asString().trimmed();
            parte.fj = cf[QStringLiteral("FJ")].asString().trimmed();
            parte.uf = cf[QStringLiteral("ESTADO")].asString().trimmed();
            parte.inscr = cf[QStringLiteral("INSCR")].asString().trimmed();
        }
        partes_[chaveParte] = parte;
    }
    const QString& nome = parte.nome;
    const QString& fj = parte.fj;
    const QString& uf = parte.uf;
    const QString& inscr = parte.inscr;
    // The registration alone is not enough: a natural person with one filled in is still listed as
    // a non-contributor.
    const bool contribuinte = fj == QLatin1String("J") && !inscr.isEmpty() && inscr.toUpper() != QLatin1String("ISENTO");
    // 5. The direction is the document's own.
    GravaLinha({{QStringLiteral("ARQXML"), arquivo},
                {QStringLiteral("CHAVENFE"), d.procNFe.chNFe.trimmed()},
                {QStringLiteral("NF"), d.Ide.nNF},
                {QStringLiteral("SERIE"), QString::number(d.Ide.serie)},
                {QStringLiteral("TPNF"), TipoDoModelo(d.Ide.modelo)},
                {QStringLiteral("OP"), op},
                {QStringLiteral("NATOP"), d.Ide.natOp.left(50)},
                {QStringLiteral("ES"), d.Ide.tpNF == nfe::tnEntrada ? QStringLiteral("E") : QStringLiteral("S")},
                {QStringLiteral("CLIFORN"), cliforn},
                {QStringLiteral("TIPO"), letra},
                {QStringLiteral("FJ"), fj},
                {QStringLiteral("UF"), uf},
                {QStringLiteral("CONTRIBUINTE"), contribuinte},
                {QStringLiteral("NOME"), nome.left(70)},
                {QStringLiteral("DTPED"), d.Ide.dEmi.toDateTime()},
                {QStringLiteral("VLPED"), d.Total.ICMSTot.vNF.toDouble()}});
    // Read and checked once: the analysis and the import use it as it is.
    lidas_[arquivo] = notas.Retira(0);
}

void TFrmNFEmitidas::CarregaSAT(const QString& arquivo)
{
    cfe::TCFe& cupom = FrmNFE->Impressao().NvSAT.CFe();
    // The coupon object belongs to the printing service and is reused from file to file, so it is
    // emptied first; otherwise a field absent from this file could keep the previous coupon's
    // value.
    cupom.Clear();
    try {
        cupom.LoadFromFile(PastaSAT() + arquivo);
    } catch (const std::exception&) {
        Ignora(arquivo, QStringLiteral("Arquivo não lido: "));
        return;
    }
    if (SoDigitos(cupom.Emit.CNPJ) != Empresa().cnpj) {
        Ignora(arquivo, QStringLiteral("Nota não emitida pela empresa: "));
        return;
    }
    // The key is the 44 characters after the two-letter prefix of the file name. Coupons are
    // listed as sales to the unidentified consumer in fixed values, whatever the file says of the
    // buyer. The coupon itself is not kept as NF-e are: CarregaArquivoDaLinha reads the file again
    // for the analysis and for the import.
    GravaLinha({{QStringLiteral("ARQXML"), arquivo},
                {QStringLiteral("CHAVENFE"), arquivo.mid(2, 44)},
                {QStringLiteral("NF"), cupom.ide.nCFe},
                {QStringLiteral("SERIE"), core::principal().vSerieSAT.trimmed()},
                {QStringLiteral("TPNF"), QStringLiteral("CE")},
                {QStringLiteral("OP"), QStringLiteral("2")},
                {QStringLiteral("NATOP"), QStringLiteral("VENDA")},
                {QStringLiteral("ES"), QStringLiteral("S")},
                {QStringLiteral("CLIFORN"), QStringLiteral("000001")},
                {QStringLiteral("TIPO"), QStringLiteral("C")},
                {QStringLiteral("FJ"), QStringLiteral("F")},
                {QStringLiteral("UF"), QStringLiteral("SP")},
                {QStringLiteral("CONTRIBUINTE"), false},
                {QStringLiteral("NOME"), QStringLiteral("CONSUMIDOR")},
                {QStringLiteral("DTPED"), cupom.ide.dhEmi.toDateTime()},
                {QStringLiteral("VLPED"), cupom.Total.vCFe.toDouble()}});
}

void TFrmNFEmitidas::CarregaSATCanc(const QString& arquivo)
{
    cfecanc::TCFeCanc& canc = FrmNFE->Impressao().NvSAT.CFeCanc();
    canc.Clear();
    try {
        canc.LoadFromFile(PastaSATCanc() + arquivo);
    } catch (const std::exception&) {
        Ignora(arquivo, QStringLiteral("Arquivo não lido: "));
        return;
    }
    if (SoDigitos(canc.Emit.CNPJ) != Empresa().cnpj) {
        Ignora(arquivo, QStringLiteral("Nota não emitida pela empresa: "));
        return;
    }
    // NF is the number of the coupon being cancelled, not of the cancellation, since
    // AchaNotaReferida looks the sale up by it. It stands at 34 because three letters precede the
    // key there, putting the number's six digits after 3 + 31 characters. ES is left out, as for
    // the NF-e events.
    GravaLinha({{QStringLiteral("ARQXML"), arquivo},
                {QStringLiteral("CHAVENFE"), arquivo.mid(3, 44)},
                {QStringLiteral("NF"), canc.infCFe.chCanc.mid(34, 6).toInt()},
                {QStringLiteral("SERIE"), core::principal().vSerieSAT.trimmed()},
                {QStringLiteral("TPNF"), QStringLiteral("CE")},
                {QStringLiteral("OP"), QStringLiteral("0")},
                {QStringLiteral("NATOP"), QStringLiteral("Cancelamento")},
                {QStringLiteral("DTPED"), canc.infCFe.dhEmi.toDateTime()}});
}

// ---------------------------------------------------------------- "Analisar"

bool TFrmNFEmitidas::NotaCadastrada()
{
    if (NFE[QStringLiteral("NPED")].asInteger() > 0)
        return true;
    // Event rows have no party until they are imported, so they are never matched to an invoice
    // here. Without this test a cancellation could be taken for the very note it cancels, whose
    // number it carries.
    const QString cliforn = NFE[QStringLiteral("CLIFORN")].asString().trimmed();
    if (cliforn.isEmpty())
        return false;
    const QVariant nped = conexao().scalar(
        QStringLiteral("select nped from nfiscal where cliforn=? and nf=? and tpnf=? and filial=? and serie=?"
                       " order by nped"),
        {cliforn, NFE[QStringLiteral("NF")].asInteger(), NFE[QStringLiteral("TPNF")].asString().trimmed(),
         core::principal().vFilial, NFE[QStringLiteral("SERIE")].asString().trimmed()});
    if (!nped.isValid() || nped.isNull())
        return false;
    // Marking the row done together with the operation found keeps the import from posting it a
    // second time, and the next call ends at the NPED test above.
    MarcaLinha(QStringLiteral("nped=?, prod_ok=?"), {nped.toInt(), int(Feita)});
    return true;
}

bool TFrmNFEmitidas::CarregaArquivoDaLinha()
{
    const QString caminho = ArquivoDaLinha();
    const QString cliforn = NFE[QStringLiteral("CLIFORN")].asString().trimmed();
    const QString tipo = NFE[QStringLiteral("TIPO")].asString().trimmed();
    // The party's row, unless it is open already (the rows of one party in a run).
    db::DataSet& cf = DM->CF;
    if (!cliforn.isEmpty()
        && !(cf.active() && !cf.isEmpty() && cf[QStringLiteral("CODIGO")].asString().trimmed() == cliforn
             && cf[QStringLiteral("TIPO")].asString().trimmed() == tipo))
        Bib::AbreCliforn(tipo, cliforn);
    if (NFE[QStringLiteral("TPNF")].asString().trimmed() != QLatin1String("CE"))
        return CarregaNFeDaLinha(caminho);
    try {
        cfe::TCFe& cupom = FrmNFE->Impressao().NvSAT.CFe();
        cupom.Clear();
        cupom.LoadFromFile(caminho);
    } catch (const std::exception&) {
        Memo1->appendPlainText(QStringLiteral("Arquivo não lido: ") + NFE[QStringLiteral("ARQXML")].asString().trimmed());
        return false;
    }
    return true;
}

bool TFrmNFEmitidas::CarregaNFeDaLinha(const QString& caminho)
{
    const QString arquivo = NFE[QStringLiteral("ARQXML")].asString().trimmed();
    // The previous row's document is put back before the service is emptied; the other way round
    // it would be lost and its file would have to be read and checked again.
    GuardaDocumentoEmUso();
    nfe::TNotasFiscais& notas = FrmNFE->NvNFe->NotasFiscais();
    notas.Clear();
    if (auto guardada = lidas_.find(arquivo); guardada != lidas_.end()) {
        // The document moves from the kept ones into the service, so it has a single owner at a
        // time, and the emptied entry is erased. `emUso_` remembers the name under which it must
        // go back.
        notas.Devolve(std::move(guardada->second));
        lidas_.erase(guardada);
        emUso_ = arquivo;
        return true;
    }
    // The service checks signatures once configured, as "Carregar" leaves it.
    if (!servicoConfigurado_) {
        try {
            FrmNFE->ConfiguraNFe(QStringLiteral("NE"), QStringLiteral("Nota"), QDate::currentDate());
        } catch (const std::exception& e) {
            Memo1->appendPlainText(QString::fromUtf8(e.what()));
            return false;
        }
        servicoConfigurado_ = true;
    }
    NFeExterna lida;
    const QString erro = LeNFeExterna(*FrmNFE->NvNFe, caminho, lida);
    if (!erro.isEmpty() || notas.Count() != 1) {
        Memo1->appendPlainText((erro.startsWith(QStringLiteral("Arquivo XML Inválido: assinatura"))
                                    ? QStringLiteral("Assinatura inválida: ")
                                    : QStringLiteral("Arquivo não lido: "))
                               + arquivo);
        // A document that failed the reading or its signature must not stay in the service, where
        // the item matching would take it for the row's.
        notas.Clear();
        return false;
    }
    // From here a document read again is treated like one from "Carregar": when the next row is
    // loaded it goes among the kept ones.
    emUso_ = arquivo;
    return true;
}

void TFrmNFEmitidas::GuardaDocumentoEmUso()
{
    nfe::TNotasFiscais& notas = FrmNFE->NvNFe->NotasFiscais();
    // Only the document put there for the row: anything read into the service since
    // is not taken for it.
    if (!emUso_.isEmpty() && notas.Count() == 1 && QFileInfo(notas[0].NomeArq()).fileName() == emUso_)
        lidas_[emUso_] = notas.Retira(0);
    // Cleared whether or not the document was taken back. If the service held something else, the
    // row simply has no kept document and its file is read again when needed.
    emUso_.clear();
}

void TFrmNFEmitidas::EsqueceDocumentoEmUso()
{
    // Unlike GuardaDocumentoEmUso this drops the document, so memory is released as rows are
    // recorded. It must be called only once the row's effect is committed; a row that failed keeps
    // its document for another attempt.
    if (!emUso_.isEmpty())
        FrmNFE->NvNFe->NotasFiscais().Clear();
    emUso_.clear();
}

bool TFrmNFEmitidas::CasaItens()
{
    const QString op = NFE[QStringLiteral("OP")].asString().trimmed();
    const QString cliforn = NFE[QStringLiteral("CLIFORN")].asString().trimmed();
    const QString tipo = NFE[QStringLiteral("TIPO")].asString().trimmed();
    const QString fj = NFE[QStringLiteral("FJ")].asString().trimmed();
    const QString uf = NFE[QStringLiteral("UF")].asString().trimmed();
    const bool contribuinte = NFE[QStringLiteral("CONTRIBUINTE")].asBoolean();
    const QString uso = QStringLiteral("Comercial");
    // The matching writes its errors into the other form's memo, so it is emptied first and what
    // is copied below belongs to this row alone. The document must already be loaded by
    // CarregaArquivoDaLinha. Both the analysis and the import come through here, since the item
    // buffer holds one note at a time and has to be filled again before posting.
    FrmNFE->Memo->clear();
    const bool ok = NFE[QStringLiteral("TPNF")].asString().trimmed() == QLatin1String("CE")
                        ? FrmNFE->RotImpSAT(op, cliforn, tipo, fj, uf, uso, contribuinte)
                        : FrmNFE->RotImpXML(op, cliforn, tipo, fj, uf, uso, contribuinte);
    if (!ok) {
        Memo1->appendPlainText(QStringLiteral("Erros da Nota Fiscal ") + NFE[QStringLiteral("NF")].asString());
        Memo1->appendPlainText(FrmNFE->Memo->toPlainText());
    }
    return ok;
}

bool TFrmNFEmitidas::AnalisarNota()
{
    const int situacao = NFE[QStringLiteral("PROD_OK")].asInteger();
    // A finished row counts as a success and an ignored one as a failure; neither is opened or
    // marked again.
    if (situacao == Ignorada || situacao == Feita)
        return situacao == Feita;
    // 2. Events, cancellations and reversals have no items to match.
    if (NFE[QStringLiteral("ES")].asString().trimmed().isEmpty() || NFE[QStringLiteral("OP")].asString().trimmed() == QLatin1String("0")) {
        // Such a row becomes ready without its file being opened; the note it refers to is looked
        // for only at the import.
        MarcaLinha(QStringLiteral("prod_ok=?"), {int(Pronta)});
        return true;
    }
    // 3.-4.
    if (!CarregaArquivoDaLinha() || !CasaItens())
        return false;
    // 5.
    const bool venda = NFE[QStringLiteral("OP")].asString().trimmed() == QLatin1String("2");
    int semCadastro = 0, duplicados = 0, semReferencia = 0;
    db::DataSet& ap = DM->AuxPed;
    for (ap.first(); !ap.eof(); ap.next()) {
        // The buffer says how the match went in the item code itself: empty when no catalog entry
        // was found, "DUPLIC" when there was more than one.
        const QString nbook = ap[QStringLiteral("NBOOK")].asString().trimmed();
        if (nbook.isEmpty())
            ++semCadastro;
        else if (nbook == QLatin1String("DUPLIC"))
            ++duplicados;
        if (!venda && ap[QStringLiteral("NREGANT")].asInteger() == 0)
            ++semReferencia;
    }
    ap.first();
    if (semCadastro == 0 && duplicados == 0 && (venda || semReferencia == 0)) {
        MarcaLinha(QStringLiteral("prod_ok=?"), {int(Pronta)});
        return true;
    }
    // Nothing is written to the row here, so it can be analysed again once the catalog has been
    // put right.
    Memo1->appendPlainText(QStringLiteral("Erros da Nota Fiscal ") + NFE[QStringLiteral("NF")].asString());
    Memo1->appendPlainText(QStringLiteral("Não Cadastrados: %1   Duplicados: %2   Sem referência: %3")
                               .arg(semCadastro)
                               .arg(duplicados)
                               .arg(semReferencia));
    Memo1->appendPlainText(QString());
    return false;
}

// ---------------------------------------------------------------- "Importar"

void TFrmNFEmitidas::ImportarNota()
{
    // 1.
    if (!CarregaArquivoDaLinha() || !CasaItens())
        return;
    const QString arquivo = NFE[QStringLiteral("ARQXML")].asString().trimmed();
    const QString op = NFE[QStringLiteral("OP")].asString().trimmed();
    const QString tipo = NFE[QStringLiteral("TIPO")].asString().trimmed();
    const QString cliforn = NFE[QStringLiteral("CLIFORN")].asString().trimmed();
    const QString tpnf = NFE[QStringLiteral("TPNF")].asString().trimmed();
    // 2.
    core::ContextoOperacao& ctx = core::contexto();
    ctx.vES = NFE[QStringLiteral("ES")].asString().trimmed();
    ctx.vTipoCF = tipo == QLatin1String("C") ? QStringLiteral("CL") : QStringLiteral("FF");
    ctx.vOP = op;
    // Zeroed so that an earlier note's number can't be taken for this one's. The posting must set
    // it before calling `marca`, which reads it from the context at that moment and not when it is
    // created.
    ctx.vNPED = 0;
    if (const QString nome = NomeDaOperacao(op); !nome.isEmpty())
        ctx.Op = nome;
    // 4. The header buffer; the salesperson from the party row DM->CF stands on now.
    const QString vendedor = DM->CF.active() && !DM->CF.isEmpty() ? DM->CF[QStringLiteral("VENDEDOR")].asString().trimmed()
                                                                  : QString();
    // Kept as a function because it may run twice: for the direct posting and, when that leaves
    // the note to the order screen, again for the screen. The buffer is started over before
    // anything is written to it.
    const auto preencheCabecalho = [&] {
        sales::IniciaAuxCtr();
        sales::DefineAuxCtr(op, cliforn, tipo, vendedor);
        sales::GravaCampoAuxCtr(QStringLiteral("UF"), NFE[QStringLiteral("UF")].asString().trimmed(), QStringLiteral("T"));
        sales::GravaCampoAuxCtr(QStringLiteral("OBS"), FrmNFE->OBSXML, QStringLiteral("T"));
        sales::DefineNFAuxCtr(NFE[QStringLiteral("NF")].asString(), tpnf, NFE[QStringLiteral("SERIE")].asString().trimmed(),
                              QString());
    };
    // 7. The row is marked with the operation, in its transaction: a row another
    // workstation imported meanwhile refuses the posting.
    const auto marca = [arquivo] {
        // The condition on the ready state decides between two workstations: the second one
        // updates no row, and the exception undoes the posting it stands in. The file name is
        // captured by value because the function is handed on and must not depend on the list's
        // current row.
        if (conexao().exec(QStringLiteral("update nfemitidas set prod_ok=?, nped=? where arqxml=? and prod_ok=?"),
                           {int(Feita), core::contexto().vNPED, arquivo, int(Pronta)})
            == 0)
            throw sales::RecusaLancamento(QString(QStringLiteral("Nota já importada em outra estação: ") + arquivo).toStdString());
    };
    // 3.-6. Posted from the buffers as the order screen saves it.
    preencheCabecalho();
    NotaEmitidaParaLancar nota;
    nota.op = op;
    nota.cliforn = cliforn;
    nota.tipo = tipo;
    nota.tpnf = tpnf;
    nota.nf = NFE[QStringLiteral("NF")].asString();
    nota.chave = NFE[QStringLiteral("CHAVENFE")].asString().trimmed();
    nota.uf = NFE[QStringLiteral("UF")].asString().trimmed();
    nota.fj = NFE[QStringLiteral("FJ")].asString().trimmed();
    nota.emissao = NFE[QStringLiteral("DTPED")].asDateTime().date();
    nota.seguimento = marca;
    const ResultadoNotaEmitida resultado = LancaNota(nota);
    // The document is dropped only when the note was posted. After any other result it stays in
    // use, for the screen below or for a new attempt.
    if (resultado == ResultadoNotaEmitida::Lancada)
        EsqueceDocumentoEmUso();
    if (resultado != ResultadoNotaEmitida::NaTela)
        return;
    // What only the order screen gathers (an export's embarkation, a purchase's
    // payables): the note saved through it, unseen.
    std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(this);
    if (!tela)
        return;
    tela->vOrigemNF = QStringLiteral("XML");
    // Set before the totals are filled, since the accessory expenses below depend on it.
    tela->SimplesNacional = Empresa().simples;
    tela->vTipoUtilizacao = QStringLiteral("Comercial");
    preencheCabecalho();
    // 5.
    tela->vNF = nota.nf;
    tela->vChaveNFe = nota.chave;
    tela->vTpNF = tpnf;
    tela->vSerie = NFE[QStringLiteral("SERIE")].asString().trimmed();
    tela->vDtEmissao = nota.emissao;
    tela->vUF = nota.uf;
    tela->vFJ = nota.fj;
    tela->Contribuinte = NFE[QStringLiteral("CONTRIBUINTE")].asBoolean();
    if (op == QLatin1String("2"))
        if (auto* vendedorTela = qobject_cast<QLabel*>(tela->componente(QStringLiteral("LblVendedor"))))
            vendedorTela->setText(QStringLiteral("VENDAS"));
    if (tpnf == QLatin1String("CE")) {
        // The screen is given the document's own totals. The coupon or NF-e is still the one
        // loaded for this row at the start of the method.
        const cfe::TCFe& cupom = FrmNFE->Impressao().NvSAT.CFe();
        tela->vValorNF = cupom.Total.vCFe;
        tela->vValorProdNF = cupom.Total.ICMSTot.vProd;
        tela->vDescNF = cupom.Total.ICMSTot.vDesc;
    } else {
        const nfe::TICMSTot& t = FrmNFE->NvNFe->NotasFiscais()[0].NFe().Total.ICMSTot;
        tela->BaseICMSNF = t.vBC;
        tela->ICMSNF = t.vICMS;
        tela->BaseICMSSTNF = t.vBCST;
        tela->ICMSSTNF = t.vST;
        tela->IPINF = t.vIPI;
        tela->vValorNF = t.vNF;
        tela->vValorProdNF = t.vProd;
        tela->vDescNF = t.vDesc;
        tela->vFreteNF = t.vFrete;
        tela->vSegNF = t.vSeg;
        // For a company in the simplified regime the tax substitution amount is counted with the
        // other expenses: with vST 30 and vOutro 5 the field gets 35, otherwise 5.
        tela->vAcessNF = tela->SimplesNacional ? t.vST + t.vOutro : t.vOutro;
    }
    tela->vOBSNF = FrmNFE->OBSXML;
    tela->vCambio = Currency::fromUnits(1);
    tela->vMoeda = QStringLiteral("R$");
    tela->vCF = cliforn;
    // The same marking function as in the direct posting, so on this path too the row is marked
    // with the operation or the save is refused.
    tela->seguimentoFaturado = marca;
    // 6.
    if (tipo == QLatin1String("C"))
        tela->SelecionaCli(QStringLiteral("VISUALIZAR"));
    // The origin, totals and party must all be in place by now: the screen is set up from them and
    // then saved as if its button had been pressed.
    tela->ConfiguraTela();
    tela->BtnGravarClick();
    // A save button no longer enabled is taken as the sign that the note was saved. While it is
    // still enabled the document is kept for another attempt.
    if (!tela->gravarHabilitado())
        EsqueceDocumentoEmUso();
}

TFrmNFEmitidas::NotaReferida TFrmNFEmitidas::AchaNotaReferida(const QString& nf)
{
    NotaReferida r;
    if (nf.trimmed().isEmpty())
        return r;
    db::Query q(&conexao());
    // Only notes issued by this branch are searched, with the series and type of the current row.
    // When a number has several operations the latest is taken. A number that can't be read
    // becomes 0 and the result keeps its nped of 0, which callers treat as not found.
    q.setSql(QStringLiteral("select nped, cliforn, tipocf from nfiscal where nf=:nf and serie=:serie and tpnf=:tpnf"
                            " and nossanf=:nossa and filial=:filial order by nped desc"));
    q.setParam(QStringLiteral("nf"), nf.trimmed().toInt());
    q.setParam(QStringLiteral("serie"), NFE[QStringLiteral("SERIE")].asString().trimmed());
    q.setParam(QStringLiteral("tpnf"), NFE[QStringLiteral("TPNF")].asString().trimmed());
    q.setParam(QStringLiteral("nossa"), true);
    q.setParam(QStringLiteral("filial"), core::principal().vFilial);
    q.open();
    if (!q.eof()) {
        r.nped = q[QStringLiteral("NPED")].asInteger();
        r.cliforn = q[QStringLiteral("CLIFORN")].asString().trimmed();
        r.tipocf = q[QStringLiteral("TIPOCF")].asString().trimmed();
    }
    return r;
}

QString TFrmNFEmitidas::CarregaNotaEv() const
{
    return NFE[QStringLiteral("NF")].asString();
}

void TFrmNFEmitidas::CancelarNota()
{
    const QString arquivo = NFE[QStringLiteral("ARQXML")].asString().trimmed();
    // The same prefix that made AchaOP give "0". Cancellation events have that code too, so the
    // nature is what tells a reversal NF-e from an event.
    const bool estorno = NFE[QStringLiteral("NATOP")].asString().trimmed().startsWith(QLatin1String("999"));
    // 1.
    QString nf, cfopEstorno;
    // A reversal NF-e has a number of its own, so the note it undoes must come from elsewhere: it
    // is named in the description of the first item. Its CFOP is kept for the fiscal record. For
    // an event the row's NF is already the number of the note named. A document without items
    // leaves the number empty and ends as not found.
    if (estorno) {
        if (!CarregaArquivoDaLinha())
            return;
        const nfe::TNFe& d = FrmNFE->NvNFe->NotasFiscais()[0].NFe();
        if (d.Det.Count() > 0) {
            nf = TFrmNFE::AchaNFAntEmitida(d.Det[0].Prod.xProd);
            cfopEstorno = d.Det[0].Prod.CFOP;
        }
    } else {
        nf = CarregaNotaEv();
    }
    const NotaReferida nota = AchaNotaReferida(nf);
    // 2.
    if (nota.nped == 0) {
        // The note was never recorded here, so there is nothing to reverse. The row is closed
        // under the unidentified consumer with operation 0, and later runs don't take it up again.
        MarcaLinha(QStringLiteral("cliforn=?, nome=?, tipo=?, prod_ok=?, nped=?"),
                   {QStringLiteral("000001"), QStringLiteral("Consumidor"), QStringLiteral("C"), int(Feita), 0});
        return;
    }
    // 3.
    const bool cliente = nota.tipocf == QLatin1String("CL");
    const QString letra = cliente ? QStringLiteral("C") : QStringLiteral("F");
    CancelamentoNF canc(cliente ? QStringLiteral("movcli") : QStringLiteral("movfor"));
    // The row is left ready, so the next import tries it again.
    if (!canc.AbreOperacao(nota.nped, letra)) {
        Memo1->appendPlainText(QStringLiteral("Pedido da nota não encontrado: ") + nf);
        return;
    }
    canc.AxNF = canc.CabecalhosDaNota();
    canc.Memo = QStringLiteral("Nota Cancelada via operação reversa");
    // Copied before the reversal starts: the function below runs inside Estorna and works on these
    // values, not on wherever the list stands by then.
    const QString nome = canc.Ctr.nome;
    const QString chave = NFE[QStringLiteral("CHAVENFE")].asString().trimmed();
    const QString serie = NFE[QStringLiteral("SERIE")].asString().trimmed();
    const QString tpnf = NFE[QStringLiteral("TPNF")].asString().trimmed();
    const int numero = NFE[QStringLiteral("NF")].asInteger();
    const QString es = NFE[QStringLiteral("ES")].asString().trimmed();
    const QDateTime emissao = NFE[QStringLiteral("DTPED")].asDateTime();
    const QString natOp = NFE[QStringLiteral("NATOP")].asString().trimmed();
    const QString cliforn = nota.cliforn;
    const QString tipocf = nota.tipocf;
    // 4. In the reversal's transaction: a reversal NF-e becomes the document of the
    // cancellation record, and the row is marked.
    canc.seguimento = [=](db::Connection& c, int registro) {
        if (estorno) {
            c.exec(QStringLiteral("update ctr set nf=?, tpnf=?, serie=? where nped=?"), {numero, tpnf, serie, registro});
            const QString uf = c.scalar(QStringLiteral("select estado from cliforn where codigo=? and tipo=?"),
                                        {cliforn, letra})
                                   .toString()
                                   .trimmed();
            const double valor = c.scalar(QStringLiteral("select vlped from ctr where nped=?"), {registro}).toDouble();
            // One list serves both statements, so its order must stay that of the columns in the
            // update and in the insert. The update takes the operation number after it, for the
            // where; the insert takes it before, as the first column.
            const QVariantList campos{0,       chave,    es,      emissao.date(), emissao,    QStringLiteral("1"),
                                      serie,   numero,   tpnf,    cfopEstorno,    natOp,      tipocf,
                                      cliforn, uf,       valor,   true,           core::principal().vFilial};
            const QString sets = QStringLiteral(
                "statusnf=?, xml=?, es=?, dtemissao=?, dhemissao=?, caixa=?, serie=?, nf=?, tpnf=?, codfiscal=?,"
                " natop=?, tipocf=?, cliforn=?, uf=?, vlcontabil=?, nossanf=?, filial=?");
            QVariantList v = campos;
            v << registro;
            // The reversal may or may not have an invoice row already. The update is tried first,
            // and no row changed means it has to be inserted.
            if (c.exec(QStringLiteral("update nfiscal set ") + sets + QStringLiteral(" where nped=?"), v) == 0) {
                QVariantList w{registro};
                w << campos;
                c.exec(QStringLiteral("insert into nfiscal (nped, statusnf, xml, es, dtemissao, dhemissao, caixa, serie,"
                                      " nf, tpnf, codfiscal, natop, tipocf, cliforn, uf, vlcontabil, nossanf, filial)"
                                      " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                       w);
            }
        }
        // As in ImportarNota, a row no longer ready changes nothing and the exception fails the
        // reversal, so the same note isn't reversed for two workstations.
        if (c.exec(QStringLiteral("update nfemitidas set cliforn=?, nome=?, tipo=?, prod_ok=?, nped=? where arqxml=?"
                                  " and prod_ok=?"),
                   {cliforn, nome.left(70), letra, int(Feita), registro, arquivo, int(Pronta)})
            == 0)
            throw std::runtime_error(QString(QStringLiteral("Nota já importada em outra estação: ") + arquivo).toStdString());
    };
    canc.etapaSeguimento = QStringLiteral("Importação da nota");
    const std::optional<CancelamentoNF::Falha> falha = canc.Estorna();
    if (!falha) {
        EsqueceDocumentoEmUso();
        return;
    }
    // This case is recognised by the message's exact text with no stage given, so the wording here
    // must stay the same as the one CancelamentoNF produces.
    if (falha->etapa.isEmpty() && falha->causa == QStringLiteral("Este pedido/NF já está cancelado!")) {
        // Reversed here already (or by another workstation): nothing left to do.
        Memo1->appendPlainText(QStringLiteral("Nota já cancelada: ") + nf);
        // The condition leaves alone a row another workstation has marked meanwhile, with its
        // operation number; here no count is checked, since finding it done is just as good.
        conexao().exec(QStringLiteral("update nfemitidas set prod_ok=? where arqxml=? and prod_ok=?"),
                       {int(Feita), arquivo, int(Pronta)});
        return;
    }
    // The row stays ready and its document stays in use, so the cancellation can be tried again
    // after the cause is removed.
    Memo1->appendPlainText(QStringLiteral("Nota ") + nf + QStringLiteral(" não cancelada: ")
                           + CancelamentoNF::MensagemFalha(*falha));
}

void TFrmNFEmitidas::CriarCCE()
{
    const QString arquivo = NFE[QStringLiteral("ARQXML")].asString().trimmed();
    const NotaReferida nota = AchaNotaReferida(CarregaNotaEv());
    if (nota.nped == 0) {
        Memo1->appendPlainText(QStringLiteral("Nota da carta de correção não encontrada: ") + arquivo);
        // Marked done although no letter was written, so the row isn't taken up again by later
        // runs; the history line is the only trace of it.
        MarcaLinha(QStringLiteral("prod_ok=?"), {int(Feita)});
        return;
    }
    nfe::TEventoNFe ev;
    // The row holds no text of the correction, so the event is read again from its file. If it
    // can't be, the row keeps its state and can be imported later.
    try {
        if (!ev.LerXML(PastaNFe() + arquivo) || ev.Evento.Count() == 0)
            throw std::runtime_error("evento ilegível");
    } catch (const std::exception&) {
        Memo1->appendPlainText(QStringLiteral("Arquivo não lido: ") + arquivo);
        return;
    }
    const nfe::TInfEventoCollectionItem& e = ev.Evento[0];
    // The first letter of the invoice's party type is the registry letter: "CL" gives "C" and "FF"
    // gives "F".
    const QString letra = nota.tipocf.left(1);
    db::Connection& c = conexao();
    // The letter and the row's mark are committed together. The name cut to 60 characters is used
    // both in the search and in the insert, so a long file name is still found on a rerun.
    db::Transaction t(c);
    // The letter is written once, whatever the reruns.
    if (c.scalar(QStringLiteral("select count(*) from cce where xml=? and filial=?"),
                 {arquivo.left(60), core::principal().vFilial})
            .toInt()
        == 0)
        c.exec(QStringLiteral("insert into cce (filial, nf, seq, dtemissao, cliforn, tipo, correcao, xml)"
                              " values (?,?,?,?,?,?,?,?)"),
               {core::principal().vFilial, NFE[QStringLiteral("NF")].asInteger(), e.InfEvento.nSeqEvento,
                e.InfEvento.dhEvento.toDateTime(), nota.cliforn, letra, e.InfEvento.detEvento.xCorrecao,
                arquivo.left(60)});
    // Outside the test above on purpose of the rerun case: a letter already recorded adds nothing,
    // but its row must still be closed.
    MarcaLinha(QStringLiteral("cliforn=?, tipo=?, prod_ok=?"), {nota.cliforn, letra, int(Feita)});
    t.commit();
}

} // namespace nvx::invoicing
