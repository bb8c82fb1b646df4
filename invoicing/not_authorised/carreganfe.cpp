/*
 * Rebuilds a not-authorised note from its saved order and invoice rows, so that it can be shown,
 * corrected or issued again. Carrega comes first: it fills the object's fields and the shared DM
 * buffers, AuxCtr for totals, AuxPed for items and AxPgto for payments. CorrigeTotais writes
 * recalculated prices and totals back, Argumentos packs the loaded state for the issuing service,
 * and GravaAlteracoesNFe stores the item taxes and the XML name afterwards. The buffers belong to
 * DM and not to the object, so loading something else into them between these calls changes what
 * is written.
 */
#include "invoicing/not_authorised/carreganfe.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "platform/base/currency.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/copiaimpostos.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/rateio.h"
#include "sales/pedido/utilpedidos.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace nvx::invoicing {

namespace {

using core::DM;

// A field the data set lacks reads as empty text, the same as a blank one, so callers test both
// cases with isEmpty.
QString campoTexto(const db::DataSet& ds, const char* campo)
{
    const db::Field* f = ds.findField(QString::fromLatin1(campo));
    return f ? f->asString().trimmed() : QString();
}

Currency total(const char* campo)
{
    return DM->AuxCtr.fieldByName(QString::fromLatin1(campo)).asCurrency();
}

// A title line of the notes memo: its fields joined by two blanks.
QString linhaTitulo(const db::DataSet& fin)
{
    const QString valor = formatMoney(fin.fieldByName(QStringLiteral("VLPGTO")).asFloat());
    const QString data = fin.fieldByName(QStringLiteral("DTPGTO")).asDate().toString(QStringLiteral("dd/MM/yyyy"));
    QStringList p{campoTexto(fin, "FPG")};
    // The bank number takes precedence over the document number; a title with neither shows just
    // its form, date and value.
    if (!campoTexto(fin, "NROBANCO").isEmpty())
        p << campoTexto(fin, "NROBANCO") << campoTexto(fin, "BANCO");
    else if (!campoTexto(fin, "NDOCTO").isEmpty())
        p << campoTexto(fin, "NDOCTO") << campoTexto(fin, "COMPL");
    p << data << valor;
    return p.join(QStringLiteral("  "));
}

} // namespace

CarregaNFe::CarregaNFe(db::Connection& conexao, const QString& filial) : c_(conexao), filial_(filial) {}

void CarregaNFe::limpa()
{
    // Resets the object's own fields; the DM buffers are left to carrega, which replaces them as
    // it goes.
    const NotaNaoAutorizada vazia;
    Nota = vazia;
    Letra.clear(), TabelaItens.clear(), Operacao.clear(), Finalidade.clear(), Uso.clear(), ClasseOperacao.clear();
    vNatOP.clear(), vCupomRef.clear(), vnECFRef.clear(), vObsFisco.clear(), ChaveEstornada.clear();
    UFEmbarque.clear(), LocalEmbarque.clear(), Aluno.clear(), Entrega.clear(), Estado.clear(), PessoaFJ.clear(), NomeParte.clear();
    EmailParte.clear(), EmailTransp.clear(), obsCtr_.clear(), obsNF_.clear();
    Contribuinte = totaisDiferem_ = false;
    nsite_ = 0;
    Memo.clear();
    Pedidos.clear();
}

bool CarregaNFe::venda() const
{
    // Reads the member Operacao, which carrega rewrites to "G", "5" or "6" for a reversal, so a
    // reversal does not count as a sale. The answer decides how payments are loaded and which
    // titles are corrected.
    return Operacao == QLatin1String("2") || Operacao == QLatin1String("I") || Operacao == QLatin1String("L")
        || Operacao == QLatin1String("N");
}

// The parameter hides the member of the same name: here Operacao is the screen's action, such as
// "Emitir" or "Visualizar". In carrega the action is the lower-case operacao, and Operacao is the
// order's own code again.
bool CarregaNFe::Carrega(const NotaNaoAutorizada& nota, const QString& Operacao)
{
    limpa();
    // Must follow limpa, which blanks Nota.
    Nota = nota;
    bool ok = false;
    try {
        ok = carrega(Operacao);
    } catch (...) {
        // Nothing of a loading that stopped half-way stays in the buffers.
        DM->AuxPed.createDataSet();
        DM->AuxCtr.createDataSet();
        throw;
    }
    return ok;
}

// Gives false when the order's row is gone, when its header does not load, when a sale to be
// issued has no payment, or when the tax check refuses the items. In those cases the buffers keep
// what was loaded so far; an exception is what empties them, in Carrega.
bool CarregaNFe::carrega(const QString& operacao)
{
    const NotaNaoAutorizada& n = Nota;
    Letra = n.letra();
    // The party letter selects the table that holds the items; editaItem later writes to the same
    // one.
    TabelaItens = Letra == QLatin1String("C") ? QStringLiteral("movcli")
        : Letra == QLatin1String("F")         ? QStringLiteral("movfor")
                                              : QStringLiteral("movfil");
    Bib::AbreCliforn(Letra, n.cliforn);
    const db::DataSet& cf = DM->CF;
    if (n.tpnf == QLatin1String("NC"))
        core::contexto().CPFCupom = campoTexto(cf, "CGC");
    Estado = campoTexto(cf, "ESTADO");
    // A party without a state takes the branch's own, so the tests for "EX" and the tax check
    // below do not meet a blank for want of the party's data.
    if (Estado.isEmpty())
        Estado = c_.scalar(QStringLiteral("select estado from empresa where filial=?"), {filial_}).toString().trimmed();
    PessoaFJ = campoTexto(cf, "FJ");
    if (PessoaFJ.isEmpty())
        PessoaFJ = QStringLiteral("F");
    const QString inscr = campoTexto(cf, "INSCR").toUpper();
    // All three conditions are needed: a party with FJ "F", or with a blank FJ turned into "F"
    // above, is not a contributor even with INSCR filled in. The text was put in capitals so that
    // "Isento" is recognised too.
    Contribuinte = PessoaFJ == QLatin1String("J") && !inscr.isEmpty() && inscr != QLatin1String("ISENTO");
    NomeParte = campoTexto(cf, "NOME");
    EmailParte = campoTexto(cf, "EMAILNFE").isEmpty() ? campoTexto(cf, "EMAIL") : campoTexto(cf, "EMAILNFE");

    QString vendedor, usuario, transp, rastreamento, npedcli;
    {
        QSqlQuery& q = c_.select(QStringLiteral("select op, vendedor, usuario, transp, nsite, rastreamento, npedcli, obs,"
                                                " obsnf from ctr where nped=?"),
                                 {n.nped});
        if (!q.next()) {
            q.finish();
            return false;
        }
        Operacao = q.value(0).toString().trimmed();
        vendedor = q.value(1).toString().trimmed();
        usuario = q.value(2).toString().trimmed();
        transp = q.value(3).toString().trimmed();
        nsite_ = int(db::Field::toInt(q.value(4)));
        rastreamento = q.value(5).toString().trimmed();
        npedcli = q.value(6).toString().trimmed();
        obsCtr_ = q.value(7).toString().trimmed();
        obsNF_ = q.value(8).toString().trimmed();
        q.finish();
    }
    vNatOP = n.natop;
    // A natop beginning "999" marks a reversal. The order's code is then exchanged: "K" becomes
    // "G", "7" and "Q" become "5", the rest "6", so an order saved with "2" goes on as "6". The
    // direction becomes "E" whatever the note's es says.
    const bool estorno = n.natop.left(3) == QLatin1String("999");
    if (estorno) {
        Finalidade = QStringLiteral("EstornaNFe");
        Operacao = Operacao == QLatin1String("K")                                   ? QStringLiteral("G")
            : (Operacao == QLatin1String("7") || Operacao == QLatin1String("Q")) ? QStringLiteral("5")
                                                                                   : QStringLiteral("6");
        core::contexto().vES = QStringLiteral("E");
    } else {
        Finalidade = QStringLiteral("NaoAutorizada");
        core::contexto().vES = n.es;
    }
    if (!sales::CarregaAuxCtr(sales::TabelaPedido::CTR, n.nped,
                              estorno ? sales::FinalidadeCarga::EstornaNFe : sales::FinalidadeCarga::EdPed))
        return false;
    // Emptied once, ahead of the loop over the orders and not inside it, since one note may bring
    // the items of several orders.
    DM->AuxPed.createDataSet();
    {
        QSqlQuery& q = n.tpnf == QLatin1String("NE")
            ? c_.select(QStringLiteral("select nped from ctr where nf=? and serie=? and tpnf=? and cliforn=? and filial=?"
                                       " order by nped"),
                        {n.nf, n.serie, n.tpnf, n.cliforn, filial_})
            : c_.select(QStringLiteral("select nped from ctr where nped=?"), {n.nped});
        while (q.next())
            Pedidos.push_back(int(db::Field::toInt(q.value(0))));
        q.finish();
        // Keeps Pedidos from being empty, which the calls to front() below and in the other
        // methods rely on.
        if (Pedidos.empty())
            Pedidos.push_back(n.nped);
    }
    const QString obs1 = c_.scalar(QStringLiteral("select obs1 from nfiscal where nped=?"), {n.nped}).toString().trimmed();
    const QString obs2 = c_.scalar(QStringLiteral("select obs2 from nfiscal where nped=?"), {n.nped}).toString().trimmed();
    // What obs1 and obs2 hold depends on the note: for a reversal, the remark and the reversed
    // key; for a substitute note, or operation "4" with obs1 filled in, the coupon and ECF
    // references. The viewing header is the last choice, so it is not built for those notes.
    if (estorno) {
        vObsFisco = obs1;
        ChaveEstornada = obs2;
    } else if (n.natop.left(15).toUpper() == QLatin1String("NF SUBSTITUTIVA")
               || (Operacao == QLatin1String("4") && !obs1.isEmpty())) {
        vCupomRef = obs1;
        vnECFRef = obs2;
        vObsFisco = (Operacao == QLatin1String("4") ? QStringLiteral("Devolução Venda referente cupom fiscal ")
                                                    : QStringLiteral("ESTA NF SUBSTITUI O CUPOM FISCAL "))
            + obs1;
    } else if (operacao == QLatin1String("Visualizar")) {
        // A sale names the seller, and the operator too when that is someone else; other
        // operations name the operator alone.
        QString linha = venda() ? QStringLiteral("Vendedor: ") + vendedor + QStringLiteral("  ") : QString();
        if (!venda() || vendedor != usuario)
            linha += (venda() ? QStringLiteral(" Operador: ") : QStringLiteral("Operador: ")) + usuario
                + QStringLiteral("  ");
        if (!transp.isEmpty())
            linha += QStringLiteral("Transp: ")
                + c_.scalar(QStringLiteral("select nome from transp where codigo=?"), {transp}).toString().trimmed();
        if (nsite_ > 0)
            linha += QStringLiteral("   #Site: ") + QString::number(nsite_);
        if (!rastreamento.isEmpty())
            linha += QStringLiteral("   Rastreamento: ") + rastreamento;
        if (!npedcli.isEmpty())
            linha += QStringLiteral("   #Ped Cliente: ") + npedcli;
        Memo << linha;
        if (!n.xml.isEmpty())
            Memo << QStringLiteral("Chave ") + (n.tpnf == QLatin1String("NE") ? QStringLiteral("NFe") : QStringLiteral("NFCe"))
                    + QStringLiteral(": ") + n.chave();
    }
    // Foreign party and a note that is not an entry: an export. The boarding place is read from
    // the first order's row in nfexp.
    if (Estado == QLatin1String("EX") && core::contexto().vES != QLatin1String("E")) {
        QSqlQuery& q = c_.select(QStringLiteral("select ufembarq, locembarq from nfexp where nped=?"), {Pedidos.front()});
        int linhas = 0;
        while (q.next()) {
            ++linhas;
            UFEmbarque = q.value(0).toString().trimmed();
            LocalEmbarque = q.value(1).toString().trimmed();
        }
        q.finish();
        // The stored place counts when there is exactly one row; otherwise it is blanked and asked
        // for on the screen. If the user gives up, the message is shown and the loading goes on
        // with both fields empty.
        if (linhas != 1) {
            UFEmbarque.clear();
            LocalEmbarque.clear();
            const QVariantMap e = core::escolheEmTela({QStringLiteral("TFrmNFExp"), {}}, nullptr, QStringLiteral("CarregaNFe"));
            if (e.isEmpty()) {
                ui::showMessage(
                    QStringLiteral("As informações de embarque para Exportação devem ser preenchidas para emissão da NFe"));
            } else {
                UFEmbarque = e.value(QStringLiteral("UFEMBARQ")).toString();
                LocalEmbarque = e.value(QStringLiteral("LOCEMBARQ")).toString();
                c_.exec(QStringLiteral("insert into nfexp (nped, ufembarq, locembarq) values (?,?,?)"),
                        {Pedidos.front(), UFEmbarque, LocalEmbarque});
            }
        }
    } else if (Estado == QLatin1String("EX")) {
        // An import: its declarations for the issuing service.
        db::Query& di = DM->DI;
        di.close();
        di.setSql(QStringLiteral("select * from di where nped=:nped order by nreg"));
        di.setParam(QStringLiteral("nped"), Pedidos.front());
        di.open();
    }
    const bool simNFe = Finalidade == QLatin1String("EstornaNFe");
    for (std::size_t i = 0; i < Pedidos.size(); ++i) {
        // Payments and notes come from the first order and are read once, however many orders the
        // note covers.
        if (i == 0)
            pagamentosENotas(operacao);
        sales::CarregaAuxPed(Operacao, QStringLiteral("A"), sales::OrigemItens::Pedido(TabelaItens, Pedidos[i]),
                             simNFe ? sales::FinalidadeItens::EstornaNFe : sales::FinalidadeItens::NaoAutorizada,
                             TabelaItens);
    }
    // AxPgto was filled by pagamentosENotas with the titles whose NOMINAL is blank, so a sale
    // without such a title stops here and is not issued.
    if (operacao == QLatin1String("Emitir") && venda() && DM->AxPgto.isEmpty())
        return false;
    // Remarks of five characters or fewer are left out.
    if (obsNF_.size() > 5)
        Memo << QStringLiteral("Observações da Nota Fiscal:") << obsNF_;
    alunoEEntrega();
    // With ordemped "E" no index is set here; any other value, a blank one included, sorts the
    // items by TITULO.
    if (c_.scalar(QStringLiteral("select ordemped from empresa where filial=?"), {filial_}).toString().trimmed()
        != QLatin1String("E"))
        DM->AuxPed.setIndexFieldNames(QStringLiteral("TITULO"));
    if (Operacao == QLatin1String("4") && !ChaveEstornada.isEmpty()) {
        Uso = QStringLiteral("DevolucaoSAT");
        ClasseOperacao = QStringLiteral("Dev/Acerto");
    } else {
        // The isEmpty test is needed because every string contains the empty one, and a blank code
        // would pass as "Dev/Acerto". So "7" gives "Dev/Acerto", and "2" or a blank gives
        // "Direta".
        Uso = QStringLiteral("Comercial");
        ClasseOperacao = QStringLiteral("378LMQ").contains(Operacao) && !Operacao.isEmpty() ? QStringLiteral("Dev/Acerto")
                                                                                           : QStringLiteral("Direta");
    }
    const QString cfop = c_.scalar(QStringLiteral("select codfiscal from nfiscal where nped=?"), {n.nped}).toString().trimmed();
    if (!sales::ValidaImpostosItens(Operacao, Estado, n.tpnf, n.serie, PessoaFJ, ClasseOperacao, Uso, cfop, Contribuinte,
                                    false, true))
        return false;
    // Compares the recorded total with the one in AuxCtr after the items were loaded and checked.
    // The flag is what makes CorrigeTotais rewrite prices and totals; if carrega returned earlier
    // it is still false. The difference is told to the user here for "Visualizar" alone.
    totaisDiferem_ = Currency::fromDouble(n.vlcontabil) != total("TOTALNF");
    if (totaisDiferem_ && operacao == QLatin1String("Visualizar"))
        Memo << QStringLiteral("O total recalculado da nota (") + formatMoney(total("TOTALNF").toDouble())
                + QStringLiteral(") difere do total gravado (") + formatMoney(n.vlcontabil) + QStringLiteral(").");
    return true;
}

void CarregaNFe::alunoEEntrega()
{
    QString tipo, parte;
    int aluno = 0, entrega = 0;
    {
        QSqlQuery& q = c_.select(QStringLiteral("select tipo, cliforn, aluno, entrega from ctr where nped=?"), {Pedidos.front()});
        if (q.next()) {
            tipo = q.value(0).toString().trimmed();
            parte = q.value(1).toString().trimmed();
            aluno = int(db::Field::toInt(q.value(2)));
            entrega = int(db::Field::toInt(q.value(3)));
        }
        q.finish();
    }
    // Goes by the order's own tipo and party, not by Letra and Nota. Code "000001" and customers
    // that AchaCliente does not find get neither student nor delivery place.
    if (tipo != QLatin1String("C") || parte == QLatin1String("000001") || !Bib::AchaCliente(QStringLiteral("C"), parte))
        return;
    if (aluno > 0) {
        QSqlQuery& q = c_.select(QStringLiteral("select nome, escola, serie from alunos where codigo=? and nreg=?"),
                                 {parte, aluno});
        QStringList achados;
        while (q.next())
            achados << q.value(0).toString().trimmed() + QStringLiteral(" / ")
                    + Bib::BuscaNomeCliente(q.value(1).toString().trimmed()) + QStringLiteral(" / ")
                    + q.value(2).toString().trimmed();
        q.finish();
        // The student is used when exactly one row matches; with none or several, Aluno stays
        // empty.
        if (achados.size() == 1) {
            Aluno = achados.front();
            Memo << QStringLiteral("ALUNO: ") + Aluno;
        }
    }
    if (entrega > 0 && Bib::AchaEntrega(entrega)) {
        const db::DataSet& e = DM->Entrega;
        // Entrega keeps the first part of the address, while the memo gets a further line with
        // CEPE, CIDE and UFE.
        Entrega = campoTexto(e, "ENDE") + QStringLiteral(" ") + campoTexto(e, "NUME") + QStringLiteral(" ")
            + campoTexto(e, "COMPLE") + QStringLiteral(" ") + campoTexto(e, "BAIRROE");
        Memo << QStringLiteral(" ") << QStringLiteral("LOCAL DE ENTREGA:") << Entrega
             << campoTexto(e, "CEPE") + QStringLiteral(" ") + campoTexto(e, "CIDE") + QStringLiteral("  ")
                    + campoTexto(e, "UFE");
    }
}

// Works in two ways: for "Visualizar" the titles become text in the memo and AxPgto is left alone;
// for any other action a sale's titles become payment rows in AxPgto and no title text is written.
void CarregaNFe::pagamentosENotas(const QString& operacao)
{
    const int nped = Pedidos.front();
    if (operacao == QLatin1String("Visualizar")) {
        if (venda()) {
            Bib::AbreMovFin(QString::number(nped), nsite_ > 0 ? QString::number(nsite_) : QString());
            db::DataSet& fin = DM->Fin;
            // The warning tests the whole set, whereas the loop skips titles with NOMINAL filled
            // in: a sale with nothing but those shows neither titles nor warning.
            if (fin.isEmpty())
                Memo << QStringLiteral("Financeiro não encontrado. Verificar");
            for (fin.first(); !fin.eof(); fin.next())
                if (campoTexto(fin, "NOMINAL").isEmpty())
                    Memo << linhaTitulo(fin);
        } else if (Operacao == QLatin1String("6") || Operacao == QLatin1String("M")) {
            // Read straight from movfin, without the NOMINAL filter used for sales, so each title
            // of the order is listed.
            db::Query fin(&c_);
            fin.setSql(QStringLiteral("select * from movfin where nped=:nped order by nreg"));
            fin.setParam(QStringLiteral("nped"), nped);
            fin.open();
            for (fin.first(); !fin.eof(); fin.next())
                Memo << linhaTitulo(fin);
        } else if (Operacao != QLatin1String("0") && !obsCtr_.isEmpty()) {
            Memo << obsCtr_;
        }
        return;
    }
    if (venda()) {
        // Emptied before filling, so that payments of a note loaded earlier do not go out with
        // this one.
        sales::EsvaziaPagamentos();
        Bib::AbreMovFin(QString::number(nped), nsite_ > 0 ? QString::number(nsite_) : QString());
        db::DataSet& fin = DM->Fin;
        db::DataSet& pg = DM->AxPgto;
        for (fin.first(); !fin.eof(); fin.next()) {
            // The same filter CorrigeTotais applies in its SQL, so the payments sent and the
            // titles corrected leave out the same NOMINAL rows.
            if (!campoTexto(fin, "NOMINAL").isEmpty())
                continue;
            pg.append();
            pg[QStringLiteral("TIPO")] = campoTexto(fin, "FPG");
            pg[QStringLiteral("NDOCTO")] = campoTexto(fin, "NDOCTO");
            pg[QStringLiteral("DATA")] = fin.fieldByName(QStringLiteral("DTPGTO")).value();
            pg[QStringLiteral("VALOR")] = fin.fieldByName(QStringLiteral("VLPGTO")).asCurrency().toDouble();
            pg.post();
        }
    }
    if (!obsCtr_.isEmpty())
        Memo << obsCtr_;
}

// Finds the saved row by the NREG of the current AuxPed record, so the caller must have placed the
// cursor. On true the query is left in edit mode and the caller has to post it; on false nothing
// is being edited.
bool CarregaNFe::editaItem(db::Query& item) const
{
    item.setSql(QStringLiteral("select * from %1 where nreg=:nreg").arg(TabelaItens));
    item.setParam(QStringLiteral("nreg"), DM->AuxPed.fieldByName(QStringLiteral("NREG")).value());
    item.open();
    if (item.recordCount() != 1)
        return false;
    item.edit();
    return true;
}

// Meant to run once for each Carrega: the recorded total in Nota and the flag are not refreshed
// here, so a second call would scale the titles again by the same ratio.
void CarregaNFe::CorrigeTotais()
{
    const NotaNaoAutorizada& n = Nota;
    // A second reason to go on besides differing totals: the authority's reason for refusal speaks
    // of wrong change. It concerns sales alone.
    const bool troco = n.retorno.contains(QLatin1String("troco incorreto"), Qt::CaseInsensitive) && venda();
    if (!totaisDiferem_ && !troco)
        return;
    const Currency novo = total("TOTALNF");
    const Currency antigo = Currency::fromDouble(n.vlcontabil);
    QString mensagem;
    {
        db::Transaction t(c_);
        // Comes before the first read of the titles, so that another workstation cannot settle the
        // note while they are being worked out.
        AcoesNaoAutorizada(c_, filial_).Trava(n.nped);
        // The open titles of the sale (or of the purchase and consignment settlement).
        struct Titulo {
            qint64 nreg;
            QString fpg, baixa;
            Currency valor;
        };
        std::vector<Titulo> titulos;
        // For other operations the list stays empty, and the title steps below are skipped by
        // their tests for empty.
        if (venda() || Operacao == QLatin1String("6") || Operacao == QLatin1String("M")) {
            QSqlQuery& q = c_.select(QStringLiteral("select nreg, fpg, baixa, vlpgto from movfin where nped=? and"
                                                    " (nominal is null or nominal='') and (baixa is null or baixa<>'E')"
                                                    " order by nreg"),
                                     {Pedidos.front()});
            while (q.next())
                titulos.push_back({db::Field::toInt(q.value(0)), q.value(1).toString().trimmed(),
                                   q.value(2).toString().trimmed(), Currency::fromDouble(q.value(3).toDouble())});
            q.finish();
        }
        // True for an empty list as well, hence the separate test for empty beside each use. One
        // title with baixa other than "N" is enough to leave the values of all of them alone.
        const bool todosAbertos = std::all_of(titulos.begin(), titulos.end(),
                                              [](const Titulo& t) { return t.baixa == QLatin1String("N"); });
        // A sale whose first title is "R$" has that title brought to the recorded total, which
        // leaves no change: a single title of 100.00 on a note of 87.50 becomes 87.50.
        if (troco && !titulos.empty() && titulos.front().fpg == QLatin1String("R$") && todosAbertos) {
            c_.exec(QStringLiteral("update movfin set vlpgto=? where nreg=?"), {antigo.toDouble(), titulos.front().nreg});
            titulos.front().valor = antigo;
        }
        if (totaisDiferem_) {
            db::DataSet& aux = DM->AuxPed;
            const bool negativo = Finalidade == QLatin1String("EstornaNFe");
            for (aux.first(); !aux.eof(); aux.next()) {
                db::Query item(&c_);
                // An item without exactly one saved row is passed over, and the others are still
                // written.
                if (!editaItem(item))
                    continue;
                for (const char* campo : {"PRLISTA", "PRUNIT", "DESCONTO", "VFRETE", "VSEG", "VOUTRO"})
                    item[QString::fromLatin1(campo)] = aux.fieldByName(QString::fromLatin1(campo)).value();
                const double valor = aux.fieldByName(QStringLiteral("VALOR")).asFloat();
                // Reversal items are stored with the sign turned: 50.00 in AuxPed goes to VLVENDA
                // as -50.00.
                item[QStringLiteral("VLVENDA")] = negativo ? -valor : valor;
                sales::CopiaImpostosItem(item);
                item.post();
            }
            // The old total is the divisor below, so zero has to be ruled out here.
            if (!titulos.empty() && titulos.front().fpg == QLatin1String("BR") && todosAbertos && antigo.toDouble() != 0) {
                double soma = 0;
                for (Titulo& t : titulos) {
                    // Each title keeps its share of the total, rounded to cents. With 33.33, 33.33
                    // and 33.34 and a total going from 100.00 to 110.00, they become 36.66, 36.66
                    // and 36.67.
                    t.valor = Currency::fromDouble(Bib::Arredonda(-2, t.valor.toDouble() * novo.toDouble() / antigo.toDouble()));
                    soma += t.valor.toDouble();
                }
                // The cents lost or gained in rounding go to the first title, so the titles add up
                // to the new total. In the example the sum is 109.99, and the first title ends at
                // 36.67.
                const double diferenca = Bib::Arredonda(-2, novo.toDouble() - soma);
                titulos.front().valor = Currency::fromDouble(titulos.front().valor.toDouble() + diferenca);
                for (const Titulo& t : titulos)
                    c_.exec(QStringLiteral("update movfin set vlpgto=? where nreg=?"), {t.valor.toDouble(), t.nreg});
                // Updated when there is a single debit row for the order; with several, nothing
                // tells how to divide the new total among them.
                if (c_.scalar(QStringLiteral("select count(*) from caixa where nped=? and dc='D'"), {Pedidos.front()}).toInt()
                    == 1)
                    c_.exec(QStringLiteral("update caixa set valor=? where nped=? and dc='D'"),
                            {novo.toDouble(), Pedidos.front()});
                mensagem = QStringLiteral("O valor total da NF foi alterado. Gere novamente os boletos, caso já tenham"
                                          " sido emitidos");
            } else {
                mensagem = QStringLiteral("O valor total da NF foi alterado. Verificar o financeiro desta nota, se houver");
            }
            // Runs for either message: the note's row takes the recalculated totals from AuxCtr
            // whether or not the titles were changed.
            c_.exec(QStringLiteral("update nfiscal set vlcontabil=?, totprod=?, desconto=?, baseicms=?, impicms=?,"
                                   " baseicmsst=?, impicmsst=?, impipi=?, pis=?, cofins=?, vlfrete=?, vlseg=?, vlacess=?"
                                   " where nped=?"),
                    {novo.toDouble(), total("TOTALPROD").toDouble(), total("TOTALDESC").toDouble(),
                     total("BASEICMS").toDouble(), total("VLICMS").toDouble(), total("BASEICMSST").toDouble(),
                     total("VLICMSST").toDouble(), total("VLIPI").toDouble(), total("VPIS").toDouble(),
                     total("VCOFINS").toDouble(), total("VLFRETE").toDouble(), total("VLSEG").toDouble(),
                     total("VLACESS").toDouble(), n.nped});
        }
        t.commit();
    }
    // Shown after the commit, so that the note's row is not kept locked while the user reads.
    if (!mensagem.isEmpty())
        ui::showMessage(mensagem);
}

void CarregaNFe::GravaAlteracoesNFe(const QString& XML)
{
    const NotaNaoAutorizada& n = Nota;
    db::Transaction t(c_);
    db::DataSet& aux = DM->AuxPed;
    for (aux.first(); !aux.eof(); aux.next()) {
        db::Query item(&c_);
        if (!editaItem(item))
            continue;
        // Copies just the taxes; prices and discounts are the business of CorrigeTotais.
        sales::CopiaImpostosItem(item);
        item.post();
    }
    // The name of the file the service wrote, whatever folder it is in.
    const QString nome = QFileInfo(XML).fileName().left(60);
    // Status 2, a document issued in contingency and still to be sent, is kept so that the resend
    // finds it; any other status becomes 0.
    c_.exec(QStringLiteral("update nfiscal set xml=?, statusnf=case when statusnf=2 then 2 else 0 end where nped=?"),
            {nome, n.nped});
    c_.exec(QStringLiteral("update ctr set atualizar='S' where nped=?"), {n.nped});
    t.commit();
    // Left until after the commit, so the site's log is not updated for a note whose writing
    // failed, and done just for orders that have a site number.
    if (nsite_ > 0)
        Bib::AtualizaNFLogSite(nsite_, QString::number(n.nf), n.serie, n.tpnf);
}

// Needs a successful Carrega, since most values come from AuxCtr and from the fields it filled.
// CFOP and carrier are read from nfiscal at the moment of the call.
ArgumentosNFe CarregaNFe::Argumentos() const
{
    const db::DataSet& a = DM->AuxCtr;
    ArgumentosNFe r;
    r.Op = Operacao;
    r.NaturezaOperacao = vNatOP;
    r.CFOP = c_.scalar(QStringLiteral("select codfiscal from nfiscal where nped=?"), {Nota.nped}).toString().trimmed();
    r.ClienteFornecedor = Nota.cliforn;
    r.Vendedor = campoTexto(a, "VENDEDOR");
    r.FreteCta = campoTexto(a, "FRETECTA");
    r.Especie = campoTexto(a, "ESPECIE");
    r.Peso = campoTexto(a, "PESO");
    r.PLiq = campoTexto(a, "PLIQ");
    r.NPedCli = campoTexto(a, "NPEDCLI");
    // Text that is not a whole number, a blank included, becomes 0 here and in the other
    // conversions.
    r.NSite = campoTexto(a, "NSITE").toInt();
    r.QtCompl = campoTexto(a, "QTCOMPL").toInt();
    r.vEntrega = campoTexto(a, "ENTREGA").toInt();
    r.Transportadora = c_.scalar(QStringLiteral("select transp from nfiscal where nped=?"), {Nota.nped}).toString().trimmed();
    // Carries the whole memo, so the action given to Carrega decides what is in these remarks.
    r.ObsNF = Memo.join(QLatin1Char('\n'));
    r.FPG = campoTexto(a, "FPG");
    r.Parcelas = campoTexto(a, "PARC").toInt();
    // The number of instalments before the form of payment: PARC 3 and FPG "BR" give "3 BR".
    r.FPGRed = QString::number(r.Parcelas) + QStringLiteral(" ") + r.FPG;
    r.UFEmb = UFEmbarque;
    r.LocEmb = LocalEmbarque;
    r.ObsFisco = vObsFisco;
    r.NF = Nota.nf;
    r.Serie = Nota.serie.toInt();
    r.Nped = Nota.nped;
    r.TPNF = Nota.tpnf;
    r.CupomRef = vCupomRef;
    r.nECFRef = vnECFRef;
    r.cChaveEstorno = ChaveEstornada;
    r.Rastreamento = campoTexto(a, "RASTREAMENTO");
    // Both dates are the server's current day and not the dtemissao of the list, so a note issued
    // again carries the day of the new attempt.
    r.DtEmissao = r.DtSaida = core::agoraServidor().date();
    return r;
}

} // namespace nvx::invoicing
