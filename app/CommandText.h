// Command texts as the help, the toolbars and their customising show them.
#pragma once

#include <QAction>
#include <QString>

// The text without its mnemonic marks ("&&" stays a literal "&").
inline QString WithoutMnemonics(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// A menu command's text without its shortcut and mnemonics.
inline QString CommandName(const QString& text) { return WithoutMnemonics(text.section(QLatin1Char('\t'), 0, 0)); }

// A command's text for a button: its name, else its tip.
inline QString ButtonText(const QAction* action)
{
    const QString text = CommandName(action->text());
    return text.isEmpty() ? action->toolTip() : text;
}
