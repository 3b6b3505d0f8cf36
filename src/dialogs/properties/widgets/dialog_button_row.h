#pragma once
// The row of "&Ok" (the default button) and "&Annulla" at the foot of a
// property dialog, right-aligned.

class QHBoxLayout;
class QPushButton;
class QWidget;

QHBoxLayout* OkCancelRow(QWidget* form, QPushButton*& ok, QPushButton*& cancel);
