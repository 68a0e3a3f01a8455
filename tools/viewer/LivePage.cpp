/*
 * Provides the whole live page as one HTML text with inline style and script, so nothing else
 * needs to be fetched. The script polls data?since=N every 250 ms, appends the rows it gets, keeps
 * the last 600, and redraws one canvas chart per watched name. It polls graph every 500 ms and
 * draws the channels as SVG. The data poll stops once an answer reports the run ended or a fetch
 * fails. The graph poll then stops at its next answer, or at once when a fetch fails.
 */
#include "LivePage.h"

namespace viewer {

// The text is a string literal with static storage, so the returned pointer stays valid for the
// whole program and costs nothing per request. The script's rows are [frame, seconds, values…], as
// DataSince writes them. After each answer since moves to the last frame received, so each sample
// is fetched once. The x axis of the charts uses frame numbers, not seconds. A null value breaks
// the line instead of joining across the gap.
const char* LivePageText() {
  // Axis example for roundAxis(0, 97, 6): raw is 19.4 and power is 10; 1·10 is below raw, so the
  // step is 20. first = 0 and last = ceil(4.85) = 5, so the ticks run 0, 20, …, 100. In drawGraph,
  // a breadth-first walk from the start channel puts each reachable channel in the column equal to
  // its link distance. Channels it cannot reach share one extra column after the deepest. Within a
  // column, nodes stack in the order the channels arrive.
  return R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Varnel viewer: live</title>
<style>
body { font-family: sans-serif; margin: 16px; color: #222; background: #fafafa; }
h1 { font-size: 18px; margin: 0 0 4px 0; }
#status { color: #555; margin-bottom: 12px; }
#main { display: flex; flex-wrap: wrap; gap: 16px; align-items: flex-start; }
section { background: #fff; border: 1px solid #ddd; border-radius: 4px; padding: 8px; }
h2 { font-size: 14px; margin: 0 0 6px 0; }
canvas { display: block; margin-bottom: 8px; }
#graph text { font-size: 11px; }
.note { color: #777; font-size: 13px; }
</style>
</head>
<body>
<h1 id="title">Varnel viewer</h1>
<div id="status">connecting…</div>
<div id="main">
  <section><h2>Watched values</h2><div id="charts"></div></section>
  <section><h2 id="graphTitle">Start group</h2><svg id="graph" width="520" height="200"></svg>
    <div class="note">highlighted: reached in the last frame</div></section>
</div>
<script>
"use strict";
const kept = 600, colours = ["#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b"];
let since = -1, names = [], samples = [], running = true;

// Round ticks: 1, 2 or 5 times a power of ten apart.
function roundAxis(low, high, target) {
  if (!(high > low)) { const m = Math.max(Math.abs(low) * 0.1, 1); low -= m; high += m; }
  const raw = (high - low) / (target - 1), power = Math.pow(10, Math.floor(Math.log10(raw)));
  let step = 10 * power;
  for (const f of [1, 2, 5]) if (f * power >= raw * (1 - 1e-9)) { step = f * power; break; }
  const first = Math.floor(low / step + 1e-9), last = Math.ceil(high / step - 1e-9);
  const decimals = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
  const ticks = [];
  for (let k = first; k <= last; ++k) {
    // A tick that rounds to zero reads "0", never "-0".
    ticks.push({value: k * step, label: (k * step).toFixed(decimals).replace(/^-(0\.?0*)$/, "$1")});
  }
  return {low: first * step, high: last * step, ticks: ticks};
}

function drawChart(canvas, index) {
  const c = canvas.getContext("2d"), w = canvas.width, h = canvas.height;
  const left = 60, right = w - 10, top = 22, bottom = h - 24;
  c.fillStyle = "#fff"; c.fillRect(0, 0, w, h);
  const points = samples.filter(s => s[2 + index] !== null);
  c.fillStyle = "#222"; c.font = "bold 12px sans-serif"; c.textAlign = "left";
  const latest = points.length ? points[points.length - 1][2 + index] : null;
  c.fillText(names[index] + (latest === null ? "" : " = " + Number(latest.toPrecision(6))), left, 14);
  if (!samples.length) return;
  const x = roundAxis(samples[0][0], samples[samples.length - 1][0], 6);
  const values = points.map(s => s[2 + index]);
  const y = roundAxis(values.length ? Math.min(...values) : 0, values.length ? Math.max(...values) : 1, 5);
  const px = v => left + (v - x.low) / (x.high - x.low) * (right - left);
  const py = v => bottom - (v - y.low) / (y.high - y.low) * (bottom - top);
  c.font = "11px sans-serif"; c.lineWidth = 1;
  for (const t of y.ticks) {
    c.strokeStyle = "#e6e6e6"; c.beginPath(); c.moveTo(left, py(t.value)); c.lineTo(right, py(t.value)); c.stroke();
    c.fillStyle = "#222"; c.textAlign = "right"; c.fillText(t.label, left - 6, py(t.value) + 4);
  }
  c.textAlign = "center";
  for (const t of x.ticks) c.fillText(t.label, px(t.value), bottom + 15);
  c.strokeStyle = "#000"; c.strokeRect(left, top, right - left, bottom - top);
  c.strokeStyle = colours[index % colours.length]; c.lineWidth = 2; c.beginPath();
  let drawing = false;
  for (const s of samples) {
    const v = s[2 + index];
    if (v === null) { drawing = false; continue; }
    if (drawing) c.lineTo(px(s[0]), py(v)); else c.moveTo(px(s[0]), py(v));
    drawing = true;
  }
  c.stroke();
}

function drawCharts() {
  const box = document.getElementById("charts");
  if (!names.length) {
    box.innerHTML = '<div class="note">No watched values: start the viewer with --watch NAME.</div>';
    return;
  }
  while (box.children.length < names.length) {
    const canvas = document.createElement("canvas"); canvas.width = 560; canvas.height = 180; box.appendChild(canvas);
  }
  names.forEach((_, i) => drawChart(box.children[i], i));
}

function svg(tag, attributes, parent) {
  const e = document.createElementNS("http://www.w3.org/2000/svg", tag);
  for (const k in attributes) e.setAttribute(k, attributes[k]);
  parent.appendChild(e);
  return e;
}

// Channels in columns by their distance from the start channel along links.
function drawGraph(g) {
  const root = document.getElementById("graph");
  while (root.firstChild) root.removeChild(root.firstChild);
  if (!g || g.group === null) { svg("text", {x: 10, y: 20}, root).textContent = "no start group"; return; }
  document.getElementById("graphTitle").textContent = "Start group: " + g.group;
  const depth = {}, children = {};
  for (const l of g.links) (children[l.from] = children[l.from] || []).push(l.to);
  const queue = [g.start]; depth[g.start] = 0;
  while (queue.length) {
    const at = queue.shift();
    for (const next of children[at] || []) if (!(next in depth)) { depth[next] = depth[at] + 1; queue.push(next); }
  }
  const deepest = Math.max(0, ...Object.values(depth));
  const rows = {}, place = {}, nodeW = 150, nodeH = 38;
  for (const ch of g.channels) {
    const col = ch.index in depth ? depth[ch.index] : deepest + 1;
    rows[col] = (rows[col] || 0) + 1;
    place[ch.index] = {x: 10 + col * (nodeW + 40), y: 10 + (rows[col] - 1) * (nodeH + 16)};
  }
  const width = 20 + (deepest + 2) * (nodeW + 40), height = 20 + Math.max(1, ...Object.values(rows)) * (nodeH + 16);
  root.setAttribute("width", width); root.setAttribute("height", height);
  const defs = svg("defs", {}, root);
  const marker = svg("marker", {id: "arrow", markerWidth: 8, markerHeight: 8, refX: 8, refY: 4, orient: "auto"}, defs);
  svg("path", {d: "M0,0 L8,4 L0,8 z", fill: "#666"}, marker);
  for (const l of g.links) {
    const a = place[l.from], b = place[l.to];
    if (!a || !b) continue;
    svg("line", {x1: a.x + nodeW, y1: a.y + nodeH / 2, x2: b.x, y2: b.y + nodeH / 2, stroke: "#666",
                 "marker-end": "url(#arrow)"}, root);
  }
  for (const ch of g.channels) {
    const p = place[ch.index];
    const node = svg("g", {}, root);
    svg("rect", {x: p.x, y: p.y, width: nodeW, height: nodeH, rx: 5, fill: ch.reached ? "#ffd54f" : "#eceff1",
                 stroke: ch.reached ? "#e65100" : "#90a4ae", "stroke-width": ch.index === g.start ? 3 : 1.5}, node);
    const name = svg("text", {x: p.x + 6, y: p.y + 15, "font-weight": "bold"}, node);
    name.textContent = "#" + ch.index + " " + (ch.name || "(unnamed)");
    const kind = ch.type + (ch.interface === "private" ? "" : ", " + ch.interface);
    svg("text", {x: p.x + 6, y: p.y + 30}, node).textContent = kind;
    svg("title", {}, node).textContent = name.textContent + "\n" + ch.type + "\n" + ch.interface;
  }
}

async function pollData() {
  try {
    const d = await (await fetch("data?since=" + since)).json();
    names = d.names; running = d.running;
    document.getElementById("title").textContent = "Varnel viewer: " + d.project;
    for (const s of d.samples) samples.push(s);
    if (samples.length > kept) samples.splice(0, samples.length - kept);
    if (samples.length) since = samples[samples.length - 1][0];
    document.getElementById("status").textContent = (running ? "running" : "ended") + ", frame " + Math.max(since, 0);
    drawCharts();
  } catch (e) {
    running = false;
    document.getElementById("status").textContent = "the viewer has stopped";
  }
  if (running) setTimeout(pollData, 250);
}

async function pollGraph() {
  try { drawGraph(await (await fetch("graph")).json()); } catch (e) { return; }
  if (running) setTimeout(pollGraph, 500);
}

pollData();
pollGraph();
</script>
</body>
</html>
)PAGE";
}

}  // namespace viewer
