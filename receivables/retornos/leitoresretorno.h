#pragma once
// The readers of the bank return files: each turns the file's lines into title
// lines (what to do, to which title) without touching the database.
#include "receivables/retornos/tituloretorno.h"

#include <QStringList>
#include <functional>

namespace nvx::receivables {

// How the first line of a file is taken: no line at all, not a return file of the
// layout, or a return file.
enum class ReconhecimentoRetorno { Vazio, Invalido, Aceito };
// Accepted when characters 3 to 9 of the first line read "RETORNO", or, under
// "CNAB 240", when the first line is exactly 240 characters long.
ReconhecimentoRetorno ReconheceRetorno(const QStringList& linhas, LayoutRetorno layout);

// What some readers take from the installation rather than from the file.
struct OpcoesRetorno {
    QString instalacao; // BASE.CODIGO: "3104" reads bank 104's document at its own positions
    // The date itself or the next business day after it (bank 033's credit date);
    // when not given, only Saturdays and Sundays are passed over.
    std::function<QDate(const QDate&)> proximoDiaUtil;
};

// True for the banks whose return this program reads.
bool TemLeitorRetorno(const QString& banco);

// The title lines of a recognised file for the settings' bank `banco` in `layout`:
// the header must be of that bank (positions 77-79, or 1-3 under "CNAB 240") and of
// the layout's width (a 237 settings row also reads a file of bank 399), and every title line whole and with its fields readable, else
// ErroRetorno and nothing is taken. The first line is the header and the last the
// trailer; neither is a title.
ArquivoRetorno LeRetorno(const QStringList& linhas, const QString& banco, LayoutRetorno layout,
                         const OpcoesRetorno& opcoes = {});

// The readers themselves, on a file whose header was checked.
ArquivoRetorno RetBBoston(const QStringList& linhas, LayoutRetorno layout);     // 479
ArquivoRetorno RetUnibanco(const QStringList& linhas, LayoutRetorno layout);    // 409
ArquivoRetorno RetSafra(const QStringList& linhas, LayoutRetorno layout);       // 422
ArquivoRetorno RetReal(const QStringList& linhas, LayoutRetorno layout);        // 356
ArquivoRetorno RetBancoBrasil(const QStringList& linhas, LayoutRetorno layout); // 001
ArquivoRetorno RetCEF(const QStringList& linhas, LayoutRetorno layout, const OpcoesRetorno& opcoes);       // 104
ArquivoRetorno RetBradesco(const QStringList& linhas, LayoutRetorno layout);                              // 237, 399
ArquivoRetorno RetSantander(const QStringList& linhas, LayoutRetorno layout, const OpcoesRetorno& opcoes); // 033, 353
ArquivoRetorno RetItau(const QStringList& linhas, LayoutRetorno layout);                                  // 341

} // namespace nvx::receivables
