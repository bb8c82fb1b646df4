#pragma once
#include "invoicing/not_authorised/acoesnaoautorizada.h"

#include <QString>
#include <QStringList>

namespace nvx::db {
class Connection;
class Query;
}

namespace nvx::invoicing {

struct ArgumentosNFe;

// One not-authorised document's operation loaded back into the order buffers
// (AuxCtr, AuxPed and, for an issue, AxPgto) with the notes and references the
// document carries. A loader belongs to one document: it starts empty and a failed
// loading leaves the buffers empty. Loading writes nothing; the corrections of a
// changed total are made at the issue, by CorrigeTotais, in one transaction.
class CarregaNFe {
public:
    CarregaNFe(db::Connection& conexao, const QString& filial);

    // `Operacao` "Visualizar" or "Emitir"; true when the document may be issued.
    bool Carrega(const NotaNaoAutorizada& nota, const QString& Operacao);
    // Whether the stored total differs from the recomputed one (currency precision).
    bool TotaisDiferem() const { return totaisDiferem_; }
    // The corrections before an issue: the "troco incorreto" fix, and for a changed
    // total the items, the open titles, the cash row and the NFISCAL totals. Shows
    // "O valor total da NF foi alterado. …" when the total changed.
    void CorrigeTotais();
    // After an authorised issue: the items' taxes, the file name, the status (2 kept
    // for contingency documents), CTR.ATUALIZAR and the web-shop log.
    void GravaAlteracoesNFe(const QString& XML);
    // The issuing service's arguments for the loaded document.
    ArgumentosNFe Argumentos() const;

    NotaNaoAutorizada Nota;
    QString Letra, TabelaItens, Operacao, Finalidade, Uso, ClasseOperacao;
    QString vNatOP, vCupomRef, vnECFRef, vObsFisco, ChaveEstornada, UFEmbarque, LocalEmbarque;
    // The student's text (name / school / class) and the delivery address.
    QString Aluno, Entrega;
    QString Estado, PessoaFJ, NomeParte, EmailParte, EmailTransp;
    bool Contribuinte = false;
    QStringList Memo;
    // The headers the document covers, in order.
    std::vector<int> Pedidos;

private:
    void limpa();
    bool carrega(const QString& Operacao);
    void pagamentosENotas(const QString& Operacao);
    void alunoEEntrega();
    bool venda() const;
    // `item` on the item row of the current AuxPed row, in edit; false when the row
    // is not there once.
    bool editaItem(db::Query& item) const;

    db::Connection& c_;
    QString filial_;
    bool totaisDiferem_ = false;
    QString obsCtr_, obsNF_;
    int nsite_ = 0;
};

} // namespace nvx::invoicing
